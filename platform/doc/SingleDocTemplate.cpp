#include "doc/SingleDocTemplate.h"

#include <memory>

#include "doc/Document.h"
#include "frame/Frame.h"
#include "app/MessageBox.h"
#include "view/View.h"
#include "app/WinApp.h"

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc != nullptr) {
    const std::unique_ptr<CDocument> doc(m_pOnlyDoc);
    RemoveDocument(doc.get());
  }
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  ASSERT(m_pOnlyDoc == nullptr);
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

std::vector<CDocument*> CSingleDocTemplate::GetDocuments() const {
  return m_pOnlyDoc != nullptr ? std::vector<CDocument*>{m_pOnlyDoc} : std::vector<CDocument*>{};
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const CString& path, BOOL bMakeVisible) {
  // A document made here is deleted again when it cannot be opened or shown.
  std::unique_ptr<CDocument> fresh;
  CDocument* doc = m_pOnlyDoc;
  const bool created = doc == nullptr;
  if (!created) {
    if (!doc->SaveModified()) return nullptr;
  } else {
    fresh.reset(CreateNewDocument());
    doc = fresh.get();
    if (doc == nullptr) {
      AfxMessageBox(QObject::tr("Failed to create empty document."), MB_OK | MB_ICONSTOP);
      return nullptr;
    }
  }
  // The document is loaded before a frame is made for it, so a file that
  // cannot be opened leaves no window behind.
  if (!LoadDocument(doc, path)) return nullptr;
  if (!ShowDocument(doc, created, bMakeVisible)) return nullptr;
  fresh.release();  // the document lives on in its frame; closing it deletes it
  return doc;
}

BOOL CSingleDocTemplate::LoadDocument(CDocument* doc, const CString& path) {
  if (path.isEmpty()) {
    SetDefaultTitle(doc);
    if (doc->OnNewDocument()) return TRUE;
    TRACE("CDocument::OnNewDocument returned FALSE\n");
    return FALSE;
  }
  const BOOL wasModified = doc->IsModified();
  if (!doc->OnOpenDocument(path)) {
    // The user has been told what went wrong; the document is as it was.
    doc->SetModifiedFlag(wasModified);
    return FALSE;
  }
  doc->SetPathName(path);
  return TRUE;
}

BOOL CSingleDocTemplate::ShowDocument(CDocument* doc, bool created, BOOL bMakeVisible) {
  CFrameWnd* frame = nullptr;
  bool becomesMain = false;
  if (created) {
    frame = CreateNewFrame(doc);
    if (frame == nullptr) return FALSE;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == nullptr) {
      AfxSetMainWnd(frame);
      becomesMain = true;
    }
  } else if (CView* view = doc->GetFirstView()) {
    frame = view->GetParentFrame();
  }
  // The application shows its main window itself once start-up is done.
  if (frame != nullptr) InitialUpdateFrame(frame, doc, bMakeVisible && !becomesMain);
  return TRUE;
}
