#pragma once
// The document: its path and title, its views, and Open and Save of its file
// through an archive (Archive.h).
#include "base/Afx.h"

#include <vector>

class CArchive;
class CDocTemplate;
class CFrameWnd;
class CView;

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
