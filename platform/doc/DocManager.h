#pragma once
// The templates of the application; deleted with it.
#include <vector>

class CDocTemplate;

class CDocManager {
 public:
  ~CDocManager();
  void AddDocTemplate(CDocTemplate* pTemplate);
  const std::vector<CDocTemplate*>& GetTemplates() const { return m_templateList; }
  void CloseAllDocuments();

 private:
  std::vector<CDocTemplate*> m_templateList;
};
