#pragma once
// The document of the single-document template. It holds nothing: the day's
// list belongs to the view and lives in memory only, so Save writes an empty
// file and Open reads nothing.
#include "doc/Archive.h"
#include "doc/Document.h"

class CDremoDoc : public CDocument {
 protected:
  CDremoDoc();
  DECLARE_DYNCREATE(CDremoDoc)

 public:
  BOOL OnNewDocument() override;
  void Serialize(CArchive& ar) override;
  ~CDremoDoc() override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

 protected:
  DECLARE_MESSAGE_MAP()
};
