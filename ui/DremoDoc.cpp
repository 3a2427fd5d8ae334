#include "DremoDoc.h"

IMPLEMENT_DYNCREATE(CDremoDoc, CDocument)

BEGIN_MESSAGE_MAP(CDremoDoc, CDocument)
END_MESSAGE_MAP()

CDremoDoc::CDremoDoc() = default;

CDremoDoc::~CDremoDoc() = default;

BOOL CDremoDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  return TRUE;
}

void CDremoDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Nothing is stored: the list is not kept on disk.
  } else {
    // Nothing is loaded.
  }
}

void CDremoDoc::AssertValid() const { CDocument::AssertValid(); }

void CDremoDoc::Dump(CDumpContext& dc) const { CDocument::Dump(dc); }
