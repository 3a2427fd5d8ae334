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

// While it lives, hands every modal dialog that comes up to act (which must
// end it), once, and records its caption.
class ModalWatcher : public QObject {
 public:
  explicit ModalWatcher(std::function<void(QDialog*)> act) : m_act(std::move(act)) {
    connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
    m_timer.start(5);
  }
  QStringList captions;

 private:
  void Poll() {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dlg == nullptr || !dlg->isVisible() || m_seen.contains(dlg)) return;
    m_seen.append(dlg);
    captions.append(dlg->windowTitle());
    m_act(dlg);
  }
  std::function<void(QDialog*)> m_act;
  QList<QPointer<QDialog>> m_seen;
  QTimer m_timer;
};

// While it lives, hands the first modal dialog that comes up (the first
// captioned options.caption, when one is given) to act, which is meant to end
// it. A dialog that is still open after act (a failed check inside it) is
// closed from here, so that the test fails instead of hanging; so is one that
// nobody acted on within the watchdog time.
struct DialogDriverOptions {
  QString caption;               // empty: whatever its caption
  bool waitUntilActive = false;  // act once it is the active window (for keys and focus)
  int watchdogMs = 60000;
};
class DialogDriver : public QObject {
 public:
  using Options = DialogDriverOptions;

  explicit DialogDriver(std::function<void(QDialog*)> act, Options options = {})
      : m_act(std::move(act)), m_options(std::move(options)) {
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
  DialogDriver(QString caption, std::function<void(QDialog*)> act)
      : DialogDriver(std::move(act), Options{std::move(caption)}) {}

  bool ran() const { return m_ran; }
  bool stuck() const { return m_stuck; }

 private:
  void Poll() {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d == nullptr || !d->isVisible()) return;
    if (!m_options.caption.isEmpty() && d->windowTitle() != m_options.caption) return;
    if (m_options.waitUntilActive && !d->isActiveWindow()) {
      d->activateWindow();
      return;
    }
    m_poll.stop();
    m_ran = true;
    QPointer<QDialog> guard(d);
    m_act(d);
    if (guard != nullptr && guard->isVisible()) {
      m_stuck = true;
      guard->done(-2);
    }
  }

  std::function<void(QDialog*)> m_act;
  Options m_options;
  QTimer m_poll;
  QTimer m_watchdog;
  bool m_ran = false;
  bool m_stuck = false;
};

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

// While it lives, answers every message box that appears (Yes when it asks,
// else OK) and hands every file dialog to onFileDialog (which must end it).
// Each box is recorded.
class ModalAnswerer : public QObject {
 public:
  explicit ModalAnswerer(std::function<void(QFileDialog*)> onFileDialog = {})
      : m_onFileDialog(std::move(onFileDialog)) {
    connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
    m_timer.start(10);
  }

  QList<SeenBox> boxes;
  int fileDialogs = 0;

 private:
  void Poll() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        if (m_handled.contains(box)) continue;
        m_handled.append(box);
        boxes.append({box->windowTitle(), box->text(), box->parentWidget(), AnyMainWindowVisible()});
        QAbstractButton* b = box->button(QMessageBox::Yes);
        if (b == nullptr) b = box->button(QMessageBox::Ok);
        if (b != nullptr)
          b->click();
        else
          box->reject();
        return;
      }
      if (auto* dlg = qobject_cast<QFileDialog*>(w)) {
        if (m_handled.contains(dlg)) continue;
        m_handled.append(dlg);
        ++fileDialogs;
        // Answered from a timer of its own: what the answer opens (the
        // "replace it?" question) runs a nested loop, and this poll must go on.
        QPointer<QFileDialog> guarded(dlg);
        QTimer::singleShot(0, this, [this, guarded] {
          if (guarded == nullptr) return;
          if (m_onFileDialog)
            m_onFileDialog(guarded);
          else
            guarded->reject();
        });
        return;
      }
    }
  }

  std::function<void(QFileDialog*)> m_onFileDialog;
  QList<QPointer<QWidget>> m_handled;
  QTimer m_timer;
};

// Types path into a file dialog's name box and presses its Open/Save button,
// as a user does.
inline void ChooseFile(QFileDialog* dlg, const QString& path) {
  if (auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(path);
  static_cast<QDialog*>(dlg)->accept();  // QFileDialog::accept, as the button does
}

}  // namespace support
