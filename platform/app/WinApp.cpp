/*
 * Carries a run from its start to its exit status and turns New, Open and Exit into work on
 * documents and windows. The constructor makes the object reachable through AfxGetApp; AfxWinInit
 * then supplies a name if there is none and the operands, before InitInstance, Run and
 * ExitInstance. Opening and closing go through m_pDocManager, which is null until the first
 * AddDocTemplate. The recent files are held both in m_recentFiles and in the profile, and nothing
 * is added to them until LoadStdProfileSettings has set a limit.
 */
#include "app/WinApp.h"

#include <QApplication>
#include <QFileDialog>

#include <algorithm>
#include <cstdio>

#include "base/AfxRes.h"
#include "app/CommandLineInfo.h"
#include "doc/DocManager.h"
#include "doc/DocTemplate.h"
#include "app/MessageBox.h"
#include "app/Profile.h"
#include "res/Resources.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* lpszAppName) : m_pMainWnd(AfxMainWndRecord()) {
  if (lpszAppName != nullptr) m_pszAppName = QString::fromUtf8(lpszAppName);
  AfxSetApp(this);
}

CWinApp::~CWinApp() {
  // The manager is destroyed here, not with the members, so that AfxGetApp still returns this
  // object meanwhile.
  m_pDocManager.reset();
  // The last object constructed holds the registration; destroying another one must not clear it.
  if (AfxGetApp() == this) AfxSetApp(nullptr);
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  // The handle is a QPointer's, so it is also null when the window was deleted during
  // InitInstance. The loop would then have no main window whose closing could end it.
  if (m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) {
    TRACE("Warning: no main window, the application ends\n");
    return ExitInstance();
  }
  // Stored before ExitInstance runs, since that is where the status is read from.
  m_nExitCode = QApplication::exec();
  return ExitInstance();
}

int CWinApp::ExitInstance() { return m_nExitCode; }

void CWinApp::SetRegistryKey(const CString& key) { m_pszRegistryKey = key; }

namespace {
const char kRecentFileSection[] = "Recent File List";
}  // namespace

CProfile CWinApp::GetProfile() const {
  // Without a registry key the application's name serves for both parts: the name "Notes" alone
  // gives CProfile("Notes", "Notes"). Key and name must therefore be set before the list is
  // loaded.
  return CProfile(m_pszRegistryKey.isEmpty() ? m_pszAppName : m_pszRegistryKey, m_pszAppName);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  // A request for 20 entries gives 16, one for 4 stays 4.
  m_nMaxMRU = std::min<UINT>(nMaxMRU, 16);
  // Cleared before the test for 0, so that a limit of 0 also empties a list loaded earlier.
  m_recentFiles.clear();
  if (m_nMaxMRU == 0) return;
  const CProfile profile = GetProfile();
  QString reason;
  if (!profile.ReadList(QLatin1String(kRecentFileSection), int(m_nMaxMRU), m_recentFiles, reason))
    ReportProfileProblem(QObject::tr("the recent-file list was not read from %1: %2").arg(profile.GetFileName(), reason));
}

void CWinApp::AddToRecentFileList(const CString& path) {
  if (m_nMaxMRU == 0 || path.isEmpty()) return;
  // With a limit of 3 and the list A, B, C, adding C gives C, A, B and adding D gives D, A, B.
  // Paths are compared exactly, so two spellings of one file are two entries.
  const auto putFirst = [&](QStringList list) {
    list.removeAll(path);
    list.prepend(path);
    return list.mid(0, int(m_nMaxMRU));
  };
  // The list is read anew under the profile's lock: another instance may have
  // changed it since this one read it.
  CProfile profile = GetProfile();
  QString reason;
  QStringList written;
  if (profile.UpdateList(QLatin1String(kRecentFileSection), int(m_nMaxMRU), putFirst, written, reason)) {
    // Taking over the merged list brings in what other instances added.
    m_recentFiles = written;
  } else {
    // The same rule is applied to this instance's own copy, so its list still shows the new file
    // first.
    m_recentFiles = putFirst(m_recentFiles);
    ReportProfileProblem(QObject::tr("the recent-file list was not saved to %1: %2").arg(profile.GetFileName(), reason));
  }
}

void CWinApp::ReportProfileProblem(const CString& message) const {
  // The message is an argument, not the format, so a percent sign in a path is printed as it
  // stands.
  std::fprintf(stderr, "%s: %s\n", qPrintable(AfxGetAppName()), qPrintable(message));
  std::fflush(stderr);
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate) {
  if (m_pDocManager == nullptr) m_pDocManager = std::make_unique<CDocManager>();
  m_pDocManager->AddDocTemplate(std::move(pTemplate));
}

CDocument* CWinApp::OpenDocumentFile(const CString& path) {
  if (m_pDocManager == nullptr || m_pDocManager->GetTemplates().empty()) {
    TRACE("Error: no document template to open %s with\n", qPrintable(path));
    return nullptr;
  }
  // The program has one template, which opens every file.
  return m_pDocManager->GetTemplates().front()->OpenDocumentFile(path);
}

void CWinApp::CloseAllDocuments(BOOL) {
  if (m_pDocManager != nullptr) m_pDocManager->CloseAllDocuments();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  // FALSE is passed for each operand, even one that begins with "-", because the options were
  // taken off earlier. For the operands a and b, the last argument is false, then true.
  for (int i = 0; i < m_arguments.size(); ++i)
    rCmdInfo.ParseParam(m_arguments.at(i), FALSE, i + 1 == m_arguments.size());
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // The message map is asked first, so that a derived class's own entry for ID_FILE_NEW takes
      // the command; this class has no such entry. OnFileNew returns nothing, hence the main
      // window is what tells success.
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND)) OnFileNew();
      return m_pMainWnd != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FileNothing:
      return TRUE;
  }
  return FALSE;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, const CString& title, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  // The document string may name a filter and an extension; when it does not,
  // the dialog shows every file.
  QString filter;
  CString filterName, filterExt;
  // The name "Text files" with the extension ".txt" gives "Text files (*.txt);;All Files (*)". The
  // extension has to bring its own dot.
  if (pTemplate != nullptr && pTemplate->GetDocString(filterName, CDocTemplate::filterName) &&
      pTemplate->GetDocString(filterExt, CDocTemplate::filterExt) && !filterName.isEmpty() &&
      !filterExt.isEmpty())
    filter = QStringLiteral("%1 (*%2);;%3 (*)").arg(filterName, filterExt, QObject::tr("All Files"));
  QWidget* owner = AfxGetDialogOwner();
  const QString chosen = bOpenFileDialog ? QFileDialog::getOpenFileName(owner, title, fileName, filter)
                                         : QFileDialog::getSaveFileName(owner, title, fileName, filter);
  // On cancel fileName keeps the caller's value.
  if (chosen.isEmpty()) return FALSE;
  fileName = chosen;
  return TRUE;
}

void CWinApp::OnFileNew() {
  if (m_pDocManager == nullptr || m_pDocManager->GetTemplates().empty()) {
    TRACE("Error: no document template for a new document\n");
    return;
  }
  // The program has one template: its document is the new one.
  m_pDocManager->GetTemplates().front()->OpenDocumentFile(CString());
}

void CWinApp::OnFileOpen() {
  CString fileName;
  if (!DoPromptFileName(fileName, QObject::tr("Open"), TRUE, nullptr)) return;
  OpenDocumentFile(fileName);
}

void CWinApp::OnAppExit() {
  // The window is asked to close, and the loop is not told to quit, so its close event can still
  // refuse and the program goes on.
  if (m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr) m_pMainWnd->GetSafeHwnd()->close();
}

void AfxWinInit(const QStringList& arguments) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  // The constructor's name wins, then the resource string, then Qt's application name. The profile
  // is found by this name, so it must be settled before InitInstance loads any settings.
  if (app->m_pszAppName.isEmpty()) {
    app->m_pszAppName = res::LoadString(AFX_IDS_APP_TITLE).value_or(QString());
    if (app->m_pszAppName.isEmpty()) app->m_pszAppName = QCoreApplication::applicationName();
  }
  app->m_arguments = arguments;
}
