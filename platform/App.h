#pragma once
// The application object, the document, its archive, the single-document
// template and the command line: how dremo starts, opens and saves.
//
// How the pieces meet the frame and the view (Frame.h, View.h):
// - The template creates the document by class, then the frame by class and
//   calls frame->LoadFrame(nIDResource, &context), with context.m_pNewViewClass,
//   m_pCurrentDoc and m_pNewDocTemplate filled in. LoadFrame creates the view
//   and calls m_pCurrentDoc->AddView(view), which sets view->m_pDocument.
//   If LoadFrame returns FALSE, the template deletes the CFrameWnd object (its
//   window is already gone) and the start-up fails.
// - The template then calls frame->InitialUpdateFrame(doc, bMakeVisible) and,
//   when the application has no main window yet, makes the frame the main
//   window (AfxSetMainWnd, which keeps CWinApp::m_pMainWnd in step).
// - When the frame closes it asks doc->CanCloseFrame(frame) (FALSE: the close
//   is refused), destroys its view (the view's destructor calls
//   m_pDocument->RemoveView(this) when m_pDocument is set), calls
//   doc->OnCloseDocument() (which deletes the document) and, being the main
//   window, AfxSetMainWnd(nullptr).
// - A change of the document's title (Open, Save As) calls
//   OnUpdateFrameTitle(TRUE) on the main frame.
#include "Afx.h"
#include "AfxRes.h"

#include <QStringList>

#include <vector>

class QFile;
class CProfile;
class CView;
class CFrameWnd;
class CDocument;
class CDocTemplate;
class CWinApp;

// ---------------------------------------------------------------------------
// Message boxes, captioned with the application's name and owned by the main
// window while it is shown.
enum : UINT {
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,  // the second button is the default
};
enum : int { IDYES = 6, IDNO = 7 };
// Returns IDOK, IDCANCEL, IDYES or IDNO.
int AfxMessageBox(const CString& text, UINT nType = MB_OK);

// ---------------------------------------------------------------------------
// An archive: a file opened for the document's Serialize, either for storing
// (the file is created or emptied) or for loading (it is opened for reading).
class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1 };
  CArchive(QFile* pFile, UINT nMode);

  BOOL IsStoring() const { return m_nMode == store; }
  BOOL IsLoading() const { return m_nMode == load; }
  QFile* GetFile() const { return m_pFile; }

  CDocument* m_pDocument = nullptr;

 private:
  QFile* m_pFile;
  UINT m_nMode;
};

// ---------------------------------------------------------------------------
class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument();
  ~CDocument() override;

  void AddView(CView* pView);     // sets pView->m_pDocument
  void RemoveView(CView* pView);  // clears pView->m_pDocument
  CView* GetFirstView() const;    // null when there is none
  const std::vector<CView*>& GetViews() const { return m_viewList; }

  CString GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const CString& title);  // also retitles the frame
  CString GetPathName() const { return m_strPathName; }
  // Makes the path absolute, with its folder's links resolved by the file
  // system (the file's own name kept, a link too), so that it names the very
  // file that path names; the title becomes its file name; with bAddToMRU the
  // path goes to the recent-file list.
  virtual void SetPathName(const CString& path, BOOL bAddToMRU = TRUE);
  BOOL IsModified() const { return m_bModified; }
  void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  // Base: clears the path; the title becomes "Untitled".
  virtual BOOL OnNewDocument();
  // Opens the file for reading (a regular file only; never blocks) and runs
  // Serialize with a loading archive. A file that cannot be opened gets a
  // message; the document is left as it was and the result is FALSE.
  virtual BOOL OnOpenDocument(const CString& path);
  // Creates or empties the file and runs Serialize with a storing archive.
  // On failure: a message, FALSE, the document unchanged.
  virtual BOOL OnSaveDocument(const CString& path);
  // Frees the document's data; the base has none.
  virtual void DeleteContents();
  virtual void Serialize(CArchive& ar);

  // When modified: asks whether to save (Yes saves, No discards, Cancel
  // keeps the document open). TRUE when the document may be closed.
  virtual BOOL SaveModified();
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  // Detaches the views, leaves the template and deletes the document.
  virtual void OnCloseDocument();

  // Saves to path, or, when path is empty (untitled), asks for a name first.
  // bReplace: the document takes the new path and title.
  virtual BOOL DoSave(const CString& path, BOOL bReplace = TRUE);
  // Retitles the frame showing this document.
  void UpdateFrameCounts();

  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  CDocTemplate* m_pDocTemplate = nullptr;
  BOOL m_bAutoDelete = TRUE;

 protected:
  // Save: to the document's path, after asking when the file there holds
  // data (ConfirmEmptying); an untitled document or a read-only file goes to
  // Save As, where the file dialog asks before it replaces a file.
  void OnFileSave();
  void OnFileSaveAs();
  // Tells the user that path could not be opened or saved, and why: a message
  // box and the same line on standard error.
  virtual void ReportFileError(const CString& message);
  // Save writes an empty file: asks (Yes/No, No by default) before it
  // replaces path, which holds size bytes. TRUE to go on.
  virtual BOOL ConfirmEmptying(const CString& path, qint64 size);

  DECLARE_MESSAGE_MAP()

  CString m_strTitle;
  CString m_strPathName;
  BOOL m_bModified = FALSE;
  std::vector<CView*> m_viewList;
};

// ---------------------------------------------------------------------------
class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  // The fields of the document string (the string resource nIDResource).
  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName,
  };

  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
               CRuntimeClass* pViewClass);
  ~CDocTemplate() override;

  virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;

  virtual void AddDocument(CDocument* pDoc);     // sets pDoc->m_pDocTemplate
  virtual void RemoveDocument(CDocument* pDoc);  // clears it
  virtual std::vector<CDocument*> GetDocuments() const = 0;

  // A new document object of the document class, added to this template;
  // null (with a trace line) when the class cannot be created.
  virtual CDocument* CreateNewDocument();
  // A new frame of the frame class, loaded from nIDResource, with a view of the
  // view class on pDoc; null when it cannot be created.
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  // Empty path: a new document; otherwise the file is opened. Null on failure.
  virtual CDocument* OpenDocumentFile(const CString& path, BOOL bMakeVisible = TRUE) = 0;
  // The title of a new document: the document name field, else "Untitled".
  virtual void SetDefaultTitle(CDocument* pDoc);
  // Closes every document of this template (their frames first).
  virtual void CloseAllDocuments();

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;  // the string resource nIDResource, fields split by '\n'
};

class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)

 public:
  CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                     CRuntimeClass* pViewClass);
  ~CSingleDocTemplate() override;  // deletes a document still held

  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  std::vector<CDocument*> GetDocuments() const override;
  // The one document, created with its frame and view the first time; later
  // calls reuse it (asking first to save it when modified).
  CDocument* OpenDocumentFile(const CString& path, BOOL bMakeVisible = TRUE) override;

  CDocument* m_pOnlyDoc = nullptr;
};

// ---------------------------------------------------------------------------
// What the command line asks for.
class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FileNothing = -1 } m_nShellCommand = FileNew;
  CString m_strFileName;

  virtual ~CCommandLineInfo() = default;
  // One argument: bFlag when it began with '-'; bLast for the last one. The
  // first argument that is not a flag is the file to open.
  virtual void ParseParam(const CString& param, BOOL bFlag, BOOL bLast);
};

// The templates of the application; deleted with it.
class CDocManager {
 public:
  ~CDocManager();
  void AddDocTemplate(CDocTemplate* pTemplate);
  const std::vector<CDocTemplate*>& GetTemplates() const { return m_templateList; }
  void CloseAllDocuments();

 private:
  std::vector<CDocTemplate*> m_templateList;
};

// ---------------------------------------------------------------------------
class CWinApp : public CCmdTarget {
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
  // Puts the document's path (in the form the document shows) at the head of
  // the recent-file list as the profile holds it now (removing it further
  // down), keeps at most the number of entries loaded and writes the list to
  // the profile at once. When the profile cannot be written, one line on
  // standard error says why, and the list is kept in memory only.
  virtual void AddToRecentFileList(const CString& path);
  QStringList GetRecentFileList() const { return m_recentFiles; }

  void AddDocTemplate(CDocTemplate* pTemplate);  // the application owns it from now on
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
  CWnd* m_pMainWnd = nullptr;  // AfxGetMainWnd and AfxSetMainWnd use it
  CDocManager* m_pDocManager = nullptr;

  static CRuntimeClass classCWinApp;
  CRuntimeClass* GetRuntimeClass() const override;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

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
