/*
 * Holds document templates in the order they were added and owns them until the destructor deletes
 * them; null and repeated pointers are ignored, so none is deleted twice.
 */
#include "doc/DocManager.h"

#include <algorithm>

#include "doc/DocTemplate.h"

CDocManager::~CDocManager() {
  for (CDocTemplate* t : m_templateList) delete t;
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate != nullptr &&
      std::find(m_templateList.begin(), m_templateList.end(), pTemplate) == m_templateList.end())
    m_templateList.push_back(pTemplate);
}

void CDocManager::CloseAllDocuments() {
  for (CDocTemplate* t : m_templateList) t->CloseAllDocuments();
}
