#pragma once
// Starts the whole program inside a benchmark, as dremo's main does: the
// application object (offscreen unless QT_QPA_PLATFORM names a platform) and
// its InitInstance, which opens the main window and its view.
#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include "DremoView.h"
#include "app/WinApp.h"

// False, after a line on standard error, when the program did not start.
// The caller's QApplication must outlive the benchmarks.
inline bool StartWholeProgram(const char* benchName) {
  CWinApp* app = AfxGetApp();
  AfxWinInit(QStringList());
  if (app == nullptr || !app->InitInstance() || pview == nullptr) {
    std::fprintf(stderr, "%s: the program did not start\n", benchName);
    return false;
  }
  return true;
}
