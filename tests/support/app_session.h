#pragma once
// The application started in-process, as the process entry starts it, on the
// offscreen platform: the windows it makes, its start and its shutdown, and
// the main() of a test that drives it.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "doc/DocManager.h"
#include "doc/Document.h"
#include "doc/SingleDocTemplate.h"
#include "app/WinApp.h"
#include "DremoView.h"
#include "frame/Frame.h"
#include "MainFrm.h"

namespace support {

inline CWinApp* App() { return AfxGetApp(); }

inline CMainFrame* Frame() {
  CWnd* w = AfxGetMainWnd();
  return w != nullptr && w->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? static_cast<CMainFrame*>(w) : nullptr;
}
inline QMainWindow* Window() { return Frame() != nullptr ? Frame()->GetMainWindow() : nullptr; }
inline CDremoView* View() {
  CView* v = Frame() != nullptr ? Frame()->GetActiveView() : nullptr;
  return v != nullptr && v->IsKindOf(RUNTIME_CLASS(CDremoView)) ? static_cast<CDremoView*>(v) : nullptr;
}
inline QWidget* ViewWidget() { return View() != nullptr ? View()->GetSafeHwnd() : nullptr; }
inline CDocument* Document() { return View() != nullptr ? View()->m_pDocument : nullptr; }

// Starts the application as the process entry does, with args as the
// command line's operands.
inline BOOL Start(const QStringList& args = {}) {
  App()->m_arguments = args;
  return App()->InitInstance();
}

// Lets pending events and deletions run.
inline void ProcessPending() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ProcessPending after the main window closed. Closing it asks the
// application's loop to end; outside a running loop that leaves Qt's "quit
// now" mark set, which would make every later dialog return at once, so a
// short run of the application's own loop (which clears the mark) follows.
inline void Settle() {
  ProcessPending();
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes every window and forgets the template, so that the next Start
// begins afresh: the schedule's globals go back to what a new process has.
inline void Shutdown() {
  App()->CloseAllDocuments(TRUE);
  Settle();
  App()->m_pDocManager.reset();
  adding = 0;
  pview = nullptr;
  timerset = 0;
  checking = 0;
}

// Sizes the main window so that the view's client area is w x h.
inline bool SetViewSize(int w, int h) {
  for (int i = 0; i < 4 && ViewWidget()->size() != QSize(w, h); ++i) {
    Window()->resize(Window()->size() + (QSize(w, h) - ViewWidget()->size()));
    QCoreApplication::processEvents();
  }
  return ViewWidget()->size() == QSize(w, h);
}

// The main() of a test object that starts the application: the profile goes
// to a folder of the test's own, and the framework starts as it does before
// InitInstance.
template <class Test>
int RunInProcess(int argc, char* argv[]) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  QApplication qapp(argc, argv);
  AfxWinInit({});
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace support
