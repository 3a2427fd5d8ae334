#pragma once
// An archive: a file opened for the document's Serialize, either for storing
// (the file is created or emptied) or for loading (it is opened for reading).
#include "base/Afx.h"

class QFile;
class CDocument;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1 };
  CArchive(QFile* pFile, UINT nMode) : m_pFile(pFile), m_nMode(nMode) {}

  BOOL IsStoring() const { return m_nMode == store; }
  BOOL IsLoading() const { return m_nMode == load; }
  QFile* GetFile() const { return m_pFile; }

  CDocument* m_pDocument = nullptr;

 private:
  QFile* m_pFile;
  UINT m_nMode;
};
