/*
 * Owns the templates in the order they were added and lends out plain pointers, which are valid
 * only while the manager lives.
 */
#include "doc/DocManager.h"

#include "doc/DocTemplate.h"

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() = default;

void CDocManager::AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate) {
  // Null is dropped here, which lets CloseAllDocuments dereference every entry unchecked.
  if (pTemplate != nullptr) m_templateList.push_back(std::move(pTemplate));
}

std::vector<CDocTemplate*> CDocManager::GetTemplates() const {
  std::vector<CDocTemplate*> templates;
  templates.reserve(m_templateList.size());
  for (const std::unique_ptr<CDocTemplate>& t : m_templateList) templates.push_back(t.get());
  return templates;
}

void CDocManager::CloseAllDocuments() {
  for (const std::unique_ptr<CDocTemplate>& t : m_templateList) t->CloseAllDocuments();
}
