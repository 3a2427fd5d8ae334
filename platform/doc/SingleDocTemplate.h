#pragma once
// The template of an application with one document at a time.
#include "doc/DocTemplate.h"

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

 private:
  // A new document (empty path) or the file opened into doc. FALSE on
  // failure, with doc's modified flag as it was.
  BOOL LoadDocument(CDocument* doc, const CString& path);
  // A new document gets its frame (the main window when there is none yet);
  // an existing one is shown again in its own. FALSE when the frame cannot be
  // created.
  BOOL ShowDocument(CDocument* doc, bool created, BOOL bMakeVisible);
};
