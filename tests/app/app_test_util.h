#pragma once
// Helpers for driving the application in-process: answering the modal boxes
// that start-up, Open and Save show, and catching what goes to standard error.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTimer>

#include <functional>
#include <unistd.h>

// One modal box as it was met.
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

// Sends standard error to a file while it lives; text() reads what came.
class StderrCapture {
 public:
  StderrCapture() {
    m_file.open();
    std::fflush(stderr);
    m_saved = ::dup(2);
    ::dup2(m_file.handle(), 2);
  }
  ~StderrCapture() { Restore(); }
  QString text() {
    Restore();
    m_file.seek(0);
    return QString::fromLocal8Bit(m_file.readAll());
  }

 private:
  void Restore() {
    if (m_saved < 0) return;
    std::fflush(stderr);
    ::dup2(m_saved, 2);
    ::close(m_saved);
    m_saved = -1;
  }
  QTemporaryFile m_file;
  int m_saved = -1;
};
