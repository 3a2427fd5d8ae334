#pragma once
// The templates of the application; deleted with it.
#include <memory>
#include <vector>

class CDocTemplate;

class CDocManager {
 public:
  CDocManager();
  ~CDocManager();
  void AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate);
  std::vector<CDocTemplate*> GetTemplates() const;
  void CloseAllDocuments();

 private:
  std::vector<std::unique_ptr<CDocTemplate>> m_templateList;
};
