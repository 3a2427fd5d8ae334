// One instance of the program as far as the profile goes: reads the
// recent-file list at start-up and adds the file named by the argument, as an
// Open does. Ends with status 0; what it says goes to standard error.
#include <QCoreApplication>

#include "app/WinApp.h"
#include "app/FileName.h"

int main(int argc, char* argv[]) {
  QCoreApplication core(argc, argv);
  CWinApp app("dremo");
  app.SetRegistryKey(QStringLiteral("Local AppWizard-Generated Applications"));
  app.LoadStdProfileSettings(4);
  if (argc > 1) app.AddToRecentFileList(AfxDecodeFileName(argv[1]));
  return 0;
}
