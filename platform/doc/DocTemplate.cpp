/*
 * Creates documents and frames from runtime classes and ties them together. A document gets its
 * back pointer to the template as soon as it exists; a frame is then loaded with a context naming
 * the document, the view class and the template. Which documents exist is known only to the
 * derived class, through GetDocuments, and closing relies on that list.
 */
#include "doc/DocTemplate.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <memory>

#include "doc/Document.h"
#include "frame/Frame.h"
#include "res/Resources.h"
#include "view/View.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {
  // A missing string resource leaves this empty instead of failing the construction.
  m_strDocStrings = res::LoadString(nIDResource).value_or(CString());
}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  const QStringList fields = m_strDocStrings.split(QLatin1Char('\n'));
  // A string of two fields, "A\nB", answers indexes 0 and 1; filterName, index 3, clears rString
  // and returns FALSE.
  if (index < 0 || index >= fields.size()) {
    rString.clear();
    return FALSE;
  }
  rString = fields.at(index);
  return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  // A document that meanwhile belongs to another template keeps that link.
  if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (m_pDocClass == nullptr) {
    TRACE("Error: the document template has no document class\n");
    return nullptr;
  }
  auto* doc = static_cast<CDocument*>(AfxCreateObjectOfKind(m_pDocClass, RUNTIME_CLASS(CDocument)));
  if (doc == nullptr) return nullptr;
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc) {
  if (m_pFrameClass == nullptr) {
    TRACE("Error: the document template has no frame class\n");
    return nullptr;
  }
  // Until release, the unique_ptr deletes the frame object if LoadFrame fails.
  std::unique_ptr<CFrameWnd> frame(
      static_cast<CFrameWnd*>(AfxCreateObjectOfKind(m_pFrameClass, RUNTIME_CLASS(CFrameWnd))));
  if (frame == nullptr) return nullptr;
  CCreateContext context;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  if (!frame->LoadFrame(m_nIDResource, &context)) {
    TRACE("Warning: could not create the frame\n");
    return nullptr;
  }
  return frame.release();  // from now on it lives as long as its window
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* pDoc) {
  CString title;
  // A field can be present yet empty, as the second one in "A\n\nB", so success alone is not
  // enough.
  if (!GetDocString(title, docName) || title.isEmpty()) title = QObject::tr("Untitled");
  pDoc->SetTitle(title);
}

void CDocTemplate::CloseAllDocuments() {
  for (CDocument* doc : GetDocuments()) {
    // Closing a frame closes its document; a document without a frame is
    // closed here.
    std::vector<QPointer<QWidget>> windows;
    // The windows are collected before any is closed, because closing one may delete the document
    // and its views. Each QPointer turns null if its window is destroyed meanwhile.
    for (CView* v : doc->GetViews()) {
      if (CFrameWnd* frame = v->GetParentFrame()) windows.emplace_back(frame->GetSafeHwnd());
    }
    for (const QPointer<QWidget>& w : windows) {
      if (w != nullptr) w->close();
    }
    // The document may be gone by now, so its address is only compared with a fresh list before it
    // is used.
    const std::vector<CDocument*> left = GetDocuments();
    if (std::find(left.begin(), left.end(), doc) != left.end()) doc->OnCloseDocument();
  }
}
