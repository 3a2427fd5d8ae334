#pragma once
// The application object: its start-up, its message loop, its profile with
// the recent-file list, the command line and the File commands of the
// application (New, Open, Exit).
#include "base/Afx.h"

#include <QStringList>

#include <memory>

class CCommandLineInfo;
class CDocManager;
class CDocTemplate;
class CDocument;
class CProfile;

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  // Without a name the application's name is the string AFX_IDS_APP_TITLE.
  explicit CWinApp(const char* lpszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  // The message loop; returns ExitInstance's result once it ends.
  virtual int Run();
  virtual int ExitInstance();  // the exit status, 0

  // Profile: the settings file of the organisation m_pszRegistryKey and the
  // application m_pszAppName, as QSettings keeps it
  // (~/.config/<registry key>/<application name>.conf; see Profile.h).
  void SetRegistryKey(const CString& key);
  // Reads the recent-file list (at most nMaxMRU entries; 0: none kept).
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  // Puts path at the head of the recent-file list as the profile holds it
  // now (removing it further down), keeps at most the number of entries
  // loaded and writes the list to the profile at once. path is taken as it
  // comes: in the form the document shows, which CDocument::SetPathName has
  // made it. When the profile cannot be written, one line on standard error
  // says why, and the list is kept in memory only.
  virtual void AddToRecentFileList(const CString& path);
  QStringList GetRecentFileList() const { return m_recentFiles; }

  void AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate);
  // Opens the file through the (one) template; null on failure.
  virtual CDocument* OpenDocumentFile(const CString& path);
  // Closes every document (and so its frame).
  void CloseAllDocuments(BOOL bEndSession);

  // The command line's operands, without the program name and without the
  // options that the process entry handled.
  QStringList m_arguments;
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  // FileNew: the framework's New; FileOpen: the file is opened. FALSE when that
  // could not be done.
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

  // A file dialog for Open (bOpenFileDialog) or Save As, owned by the main
  // window, starting at fileName. FALSE when the user cancels.
  virtual BOOL DoPromptFileName(CString& fileName, const CString& title, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);

  // Enable3dControls and AfxEnableControlContainer (below) have nothing to do
  // on this platform: Qt's widgets draw their own look, and there are no
  // ActiveX control containers.
  BOOL Enable3dControls() { return TRUE; }

  void OnFileNew();
  void OnFileOpen();
  void OnAppExit();  // closes the main window

  CString m_pszAppName;
  CString m_pszRegistryKey;
  // The main window: the framework's one record of it (AfxGetMainWnd).
  CWnd*& m_pMainWnd;
  std::unique_ptr<CDocManager> m_pDocManager;

  DECLARE_MESSAGE_MAP()

 private:
  CProfile GetProfile() const;
  void ReportProfileProblem(const CString& message) const;

  UINT m_nMaxMRU = 0;
  QStringList m_recentFiles;
  int m_nExitCode = 0;
};

// The framework's start of the application, before InitInstance: the
// application's name (string AFX_IDS_APP_TITLE when the constructor got none)
// and the command line's operands.
void AfxWinInit(const QStringList& arguments);

inline void AfxEnableControlContainer(void* pManager = nullptr) { (void)pManager; }
