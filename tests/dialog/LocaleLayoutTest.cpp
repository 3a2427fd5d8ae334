// The dialogs keep their templates' font and layout whatever the locale:
// run once per locale (LANG set by the test's entry). The template faces
// ("MS Sans Serif", "Verdana") stand for DejaVu Sans here, whose 8 pt gives
// dialog base units 7 x 13, as in the C locale; texts of other scripts fall
// back glyph by glyph.
#include "dialog/Dialog.h"
#include "MyDlg.h"
#include "res/Resources.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include "modal.h"

namespace {

const QSize kBaseUnits(7, 13);

QRect AtBaseUnits(int x, int y, int cx, int cy) {
  auto across = [](int v) { return (v * kBaseUnits.width() + 2) / 4; };
  auto down = [](int v) { return (v * kBaseUnits.height() + 4) / 8; };
  return QRect(across(x), down(y), across(cx), down(cy));
}

bool IsCjk(const QLocale& locale) {
  return locale.language() == QLocale::Japanese || locale.language() == QLocale::Chinese ||
         locale.language() == QLocale::Korean;
}

// Every day column of the month grid lies whole inside the calendar, wide
// enough for a two-digit day.
QString CalendarColumnsShown(QCalendarWidget* cal) {
  auto* view = cal->findChild<QTableView*>("qt_calendar_calendarview");
  if (view == nullptr) return "no month grid";
  const QRect inCalendar(view->viewport()->mapTo(cal, QPoint(0, 0)), view->viewport()->size());
  const int dayWidth = QFontMetrics(view->font()).horizontalAdvance(QStringLiteral("30"));
  const int first = cal->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
  int shown = 0;
  for (int c = first; c < view->model()->columnCount(); ++c) {
    const int left = view->columnViewportPosition(c);
    const int width = view->columnWidth(c);
    if (left >= 0 && left + width <= qMin(inCalendar.width(), cal->width() - inCalendar.x()) && width >= dayWidth)
      ++shown;
  }
  if (shown != 7) return QStringLiteral("%1 of 7 day columns shown").arg(shown);
  return QString();
}

}  // namespace

class LocaleLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qInfo("locale %s, interface font %s", qPrintable(QLocale::system().name()),
          qPrintable(QFontInfo(QApplication::font()).family()));
    // Under a CJK locale the test means something only when the locale's own
    // face differs from the template's (a CJK font is installed); without
    // one the whole program is skipped.
    if (IsCjk(QLocale::system()) &&
        QFontInfo(QApplication::font()).family() == QFontInfo(QFont("DejaVu Sans", 8)).family())
      QSKIP("no CJK font: install fonts-wqy-microhei");
  }

  void dialogsKeepTheirLayout_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("About") << IDD_ABOUTBOX;
    QTest::newRow("BUSINESS") << IDD_DIALOG1;
    QTest::newRow("MESSAGE") << IDD_DIALOG2;
  }
  void dialogsKeepTheirLayout() {
    QFETCH(int, id);
    const res::DialogTemplate tpl = *res::LoadDialog(id);
    MyDlg business;
    CDialog plain(static_cast<UINT>(id));
    CDialog& dlg = id == IDD_DIALOG1 ? static_cast<CDialog&>(business) : plain;
    QStringList faults;
    support::ModalDriver driver(
        [&](QDialog* d) {
          if (QFontInfo(d->font()).family() != "DejaVu Sans")
            faults << "dialog font " + QFontInfo(d->font()).family();
          if (d->size() != AtBaseUnits(0, 0, tpl.cx, tpl.cy).size())
            faults << QStringLiteral("size %1x%2").arg(d->width()).arg(d->height());
          // Where the template puts them, not mirrored under a right-to-left locale.
          if (d->layoutDirection() != Qt::LeftToRight) faults << "laid out right to left";
          for (int i = 0; i < dlg.GetControlCount(); ++i) {
            QWidget* w = dlg.GetControl(i);
            const QFontMetrics fm(w->font());
            const res::DialogItem& item = tpl.items[size_t(i)];
            const QString what = QStringLiteral("control %1 \"%2\" %3x%4: ").arg(i + 1).arg(item.text)
                                     .arg(w->width()).arg(w->height());
            const QRect want = AtBaseUnits(item.x, item.y, item.cx, item.cy);
            const bool icon = qobject_cast<QLabel*>(w) && static_cast<QLabel*>(w)->text().isEmpty();
            if (icon ? w->pos() != want.topLeft() : w->geometry() != want)
              faults << what + QStringLiteral("at %1,%2, not %3,%4").arg(w->x()).arg(w->y()).arg(want.x()).arg(want.y());
            if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
              if (fm.horizontalAdvance(l->text()) > w->width() || fm.height() > w->height())
                faults << what + QStringLiteral("text needs %1x%2").arg(fm.horizontalAdvance(l->text())).arg(fm.height());
            }
            if (auto* r = qobject_cast<QRadioButton*>(w); r && r->sizeHint().width() > w->width())
              faults << what + QStringLiteral("needs %1 across").arg(r->sizeHint().width());
            if (auto* cal = qobject_cast<QCalendarWidget*>(w)) {
              const QString fault = CalendarColumnsShown(cal);
              if (!fault.isEmpty()) faults << what + fault;
            }
          }
          d->reject();
        },
        {QString(), /*firstOnly=*/true, /*waitUntilActive=*/false, /*watchdogMs=*/15000});
    dlg.DoModal();
    QVERIFY(driver.ran() && !driver.stuck());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
  }
};

QTEST_MAIN(LocaleLayoutTest)
#include "LocaleLayoutTest.moc"
