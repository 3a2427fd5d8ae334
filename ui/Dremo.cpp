/*
 * Starts the program: InitInstance sets up the settings, the signal report and the document
 * template, then has the command line create the first window and shows it.
 */
#include "Dremo.h"

#include "app/CommandLineInfo.h"
#include "app/TerminationSignal.h"
#include "doc/SingleDocTemplate.h"

#include "DremoDoc.h"
#include "DremoView.h"
#include "MainFrm.h"

// The view maps ID_FILE_NEW too and is asked first in MFC's command routing, so New there adds an
// entry.
BEGIN_MESSAGE_MAP(CDremoApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CDremoApp::CDremoApp() = default;

CDremoApp::~CDremoApp() = default;

CDremoApp theApp;

BOOL CDremoApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControls();

  SetRegistryKey(QStringLiteral("Local AppWizard-Generated Applications"));
  LoadStdProfileSettings(4);
  // Ended by a signal, the program says what the list still held, as File >
  // Exit does.
  AfxOnTerminationSignal([] {
    // A signal can arrive before any view exists, while pview is still null.
    if (pview != nullptr) TellUnperformed(pview->count);
  });

  // Must precede ProcessShellCommand, which needs a template to open a document with.
  AddDocTemplate(std::make_unique<CSingleDocTemplate>(IDR_MAINFRAME, RUNTIME_CLASS(CDremoDoc),
                                                      RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CDremoView)));

  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);

  if (!ProcessShellCommand(cmdInfo)) return FALSE;

  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->UpdateWindow();

  return TRUE;
}

CAboutDlg::CAboutDlg() : CDialog(CAboutDlg::IDD) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

void CDremoApp::OnAppAbout() {
  CAboutDlg aboutDlg;
  aboutDlg.DoModal();
}
