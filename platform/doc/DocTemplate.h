#pragma once
// A document template: the document, frame and view classes of one kind of
// document, and the resources they are made from.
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
//   window (AfxSetMainWnd; CWinApp::m_pMainWnd is the same record).
// - When the frame closes it asks doc->CanCloseFrame(frame) (FALSE: the close
//   is refused), destroys its view (the view's destructor calls
//   m_pDocument->RemoveView(this) when m_pDocument is set), calls
//   doc->OnCloseDocument() (which deletes the document) and, being the main
//   window, AfxSetMainWnd(nullptr).
// - A change of the document's title (Open, Save As) calls
//   OnUpdateFrameTitle(TRUE) on the main frame.
#include "base/Afx.h"

#include <vector>

class CDocument;
class CFrameWnd;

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
