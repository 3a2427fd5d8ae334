#pragma once
// The modal dialogs and message boxes that the program runs in their own
// loops, met from a timer while the test waits for the call that opened them.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace support {

// The control of a dialog built from its template, by its id.
template <class T>
T* Control(QDialog* dlg, int id) {
  for (T* w : dlg->findChildren<T*>()) {
    if (w->property("dremoControlId").toInt() == id) return w;
  }
  return nullptr;
}

// One message box as it was met.
struct SeenBox {
  QString title;
  QString text;
  QWidget* parent = nullptr;
  bool mainWindowVisible = false;  // some main window was on the screen meanwhile
};

inline bool AnyMainWindowVisible() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(w) != nullptr && w->isVisible()) return true;
  }
  return false;
}

// The answer a user in a hurry gives: Yes when a message box asks, else OK;
// any other dialog is cancelled.
inline void Answer(QDialog* dlg) {
  if (auto* box = qobject_cast<QMessageBox*>(dlg)) {
    QAbstractButton* b = box->button(QMessageBox::Yes);
    if (b == nullptr) b = box->button(QMessageBox::Ok);
    if (b != nullptr) {
      b->click();
      return;
    }
  }
  dlg->reject();
}

struct ModalDriverOptions {
  QString caption;               // only dialogs with this caption; empty: any
  bool firstOnly = false;        // act on the first such dialog, then on no other
  bool waitUntilActive = false;  // act once it is the active window (for keys and focus)
  int watchdogMs = 60000;        // whatever is still modal then is closed
};

// While it lives, hands every dialog and message box that comes up to act,
// once each, and records what it met. act is meant to end the dialog; one
// still open when act returns (a failed check inside it), or when the
// watchdog fires, is closed from here so that the test fails instead of
// hanging. Without an act, each is answered as Answer does.
//
// File dialogs go to the onFileDialog handler when one is set, from a timer
// of their own: what their answer opens (the "replace it?" question) runs a
// nested loop, and this driver must go on answering inside it.
class ModalDriver : public QObject {
 public:
  using Options = ModalDriverOptions;
  using Act = std::function<void(QDialog*)>;

  explicit ModalDriver(Act act = Answer, Options options = {})
      : m_act(act ? std::move(act) : Act(Answer)), m_options(std::move(options)) {
    connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
    m_poll.start(5);
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        m_stuck = true;
        d->done(-2);
      }
    });
    m_watchdog.start(m_options.watchdogMs);
  }
  // The first dialog captioned caption.
  ModalDriver(QString caption, Act act) : ModalDriver(std::move(act), Options{std::move(caption), true}) {}

  void OnFileDialog(std::function<void(QFileDialog*)> handler) { m_onFileDialog = std::move(handler); }

  bool ran() const { return !captions.isEmpty(); }
  bool stuck() const { return m_stuck; }

  QStringList captions;
  QList<SeenBox> boxes;
  int fileDialogs = 0;

 private:
  QDialog* NextDialog() const {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (modal->isVisible() && !m_seen.contains(modal)) return modal;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(w);
      if (d != nullptr && d->isVisible() && !m_seen.contains(d)) return d;
    }
    return nullptr;
  }

  void Poll() {
    QDialog* d = NextDialog();
    if (d == nullptr) return;
    if (!m_options.caption.isEmpty() && d->windowTitle() != m_options.caption) return;
    if (m_options.waitUntilActive && !d->isActiveWindow()) {
      d->activateWindow();
      return;
    }
    m_seen.append(d);
    if (m_options.firstOnly) m_poll.stop();
    Record(d);
    if (auto* files = qobject_cast<QFileDialog*>(d); files != nullptr && m_onFileDialog) {
      QPointer<QFileDialog> guarded(files);
      QTimer::singleShot(0, this, [this, guarded] {
        if (guarded != nullptr) m_onFileDialog(guarded);
      });
      return;
    }
    QPointer<QDialog> guard(d);
    m_act(d);
    if (guard != nullptr && guard->isVisible()) {
      m_stuck = true;
      guard->done(-2);
    }
  }

  void Record(QDialog* d) {
    captions.append(d->windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(d))
      boxes.append({box->windowTitle(), box->text(), box->parentWidget(), AnyMainWindowVisible()});
    if (qobject_cast<QFileDialog*>(d) != nullptr) ++fileDialogs;
  }

  Act m_act;
  Options m_options;
  std::function<void(QFileDialog*)> m_onFileDialog;
  QList<QPointer<QDialog>> m_seen;
  QTimer m_poll;
  QTimer m_watchdog;
  bool m_stuck = false;
};

// Types path into a file dialog's name box and presses its Open/Save button,
// as a user does.
inline void ChooseFile(QFileDialog* dlg, const QString& path) {
  if (auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(path);
  static_cast<QDialog*>(dlg)->accept();  // QFileDialog::accept, as the button does
}

}  // namespace support
