// "MESSAGE" to assistive technology: an alert whose description is its fixed
// texts, so that a screen reader reads it out whole as it opens. The other
// dialogs stay plain dialogs.
#include "dialog/Dialog.h"
#include "Message.h"
#include "MyDlg.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QtTest>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <private/qguiapplication_p.h>

#include <functional>

#include "modal.h"

namespace {

struct SeenAccessible {
  QAccessible::Role role = QAccessible::NoRole;
  QString name, description;
  QAccessible::Role parentRole = QAccessible::NoRole;
  // The static texts that say they label the window.
  QStringList labelsOfWindow;
};

SeenAccessible Read(QObject* object) {
  SeenAccessible seen;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  if (iface == nullptr) return seen;
  seen.role = iface->role();
  seen.name = iface->text(QAccessible::Name);
  seen.description = iface->text(QAccessible::Description);
  if (QAccessibleInterface* parent = iface->parent()) seen.parentRole = parent->role();
  for (QLabel* label : object->findChildren<QLabel*>()) {
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(label);
    for (const auto& relation : text->relations(QAccessible::Label)) {
      if (relation.first == iface) seen.labelsOfWindow << text->text(QAccessible::Name);
    }
  }
  return seen;
}

// What the dialog is at the moment it is shown, from the show event itself
// (the moment the AT-SPI bridge tells screen readers), and once it runs.
struct SeenDialog {
  SeenAccessible atShow, running;
  bool shown = false;
};

SeenDialog* g_seen = nullptr;

void RecordShow(QAccessibleEvent* event) {
  if (g_seen == nullptr || event->type() != QAccessible::ObjectShow) return;
  QObject* object = event->object();
  if (object == nullptr || !object->isWidgetType() || !static_cast<QWidget*>(object)->isWindow()) return;
  if (qobject_cast<QDialog*>(object) == nullptr) return;
  g_seen->atShow = Read(object);
  g_seen->shown = true;
}

SeenDialog RunAndRead(CDialog& dlg) {
  SeenDialog seen;
  g_seen = &seen;
  support::ModalDriver driver(
      [&](QDialog* d) {
        seen.running = Read(d);
        d->reject();
      },
      {QString(), /*firstOnly=*/true, /*waitUntilActive=*/false, /*watchdogMs=*/15000});
  dlg.DoModal();
  g_seen = nullptr;
  return seen;
}

}  // namespace

class MessageAlertTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QAccessible::installUpdateHandler(RecordShow);
    // As when a screen reader runs: the platform's accessibility turned on.
    QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform != nullptr);
    platform->setActive(true);
    QVERIFY(QAccessible::isActive());
  }

  void messageIsAnAlertAsItOpens() {
    Message dlg;
    const SeenDialog seen = RunAndRead(dlg);
    QVERIFY2(seen.shown, "the show event reaches assistive technology");
    for (const SeenAccessible& a : {seen.atShow, seen.running}) {
      QCOMPARE(a.role, QAccessible::AlertMessage);
      QCOMPARE(a.name, QString("MESSAGE"));
      // The template's statics in template order, each exactly as shown.
      QCOMPARE(a.description, QString("MESSAGE YOU MUST: LOOK   the   NOTEBOOK"));
      // The bridge sends window activation only for top-level windows.
      QCOMPARE(a.parentRole, QAccessible::Application);
      // Labels of the alert are no loose labels, which a screen reader would
      // read a second time, in its own order.
      QCOMPARE(a.labelsOfWindow, (QStringList{"MESSAGE", "YOU MUST:", "LOOK   the   NOTEBOOK"}));
    }
  }

  // The same template run by a plain dialog, and the program's other dialog,
  // are not alerts: the role is the program's choice, not the template's.
  void otherDialogsStayDialogs_data() {
    QTest::addColumn<int>("which");  // 0 the "MESSAGE" template as a plain dialog, 1 "BUSINESS"
    QTest::newRow("MESSAGE template, plain dialog") << 0;
    QTest::newRow("BUSINESS") << 1;
  }
  void otherDialogsStayDialogs() {
    QFETCH(int, which);
    CDialog plain(IDD_DIALOG2);
    MyDlg business;
    CDialog& dlg = which == 0 ? plain : static_cast<CDialog&>(business);
    const SeenDialog seen = RunAndRead(dlg);
    QCOMPARE(seen.running.role, QAccessible::Dialog);
    QVERIFY(seen.running.description.isEmpty());
    QVERIFY(seen.running.labelsOfWindow.isEmpty());
  }
};

QTEST_MAIN(MessageAlertTest)
#include "MessageAlertTest.moc"
