#pragma once
// Modal dialogs built from the dialog-unit templates of the resource script,
// with data exchange between controls and CString members.
#include <memory>
#include <vector>

#include "base/Afx.h"
#include "base/AfxRes.h"
#include "dialog/DataExchange.h"

class QDialog;

namespace res {
struct DialogTemplate;
}

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Builds the dialog from its template, owned by the parent or else the
  // application's main window (which is blocked while it runs), and runs it.
  // Returns the value given to EndDialog: IDOK, IDCANCEL, or -1 when the
  // dialog could not be created (no such template).
  virtual int DoModal();

  virtual BOOL OnInitDialog();  // runs UpdateData(FALSE)
  virtual void OnOK();          // UpdateData(TRUE), then EndDialog(IDOK)
  virtual void OnCancel();      // EndDialog(IDCANCEL)
  virtual void DoDataExchange(CDataExchange* pDX);
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  void EndDialog(int nResult);

  // The control with this id while the dialog runs, or null.
  QWidget* GetDlgItem(int nID) const;
  // The Qt dialog while it runs, or null.
  QDialog* GetDialog() const;
  // The controls while the dialog runs, in template order (statics included);
  // null past the end or when no dialog runs.
  int GetControlCount() const;
  QWidget* GetControl(int index) const;
  // Makes the static text labelText of the running dialog the label of
  // control nIDC, for assistive technology (its name and labelled-by
  // relation): for a template whose statics do not stand just before the
  // controls they name. FALSE when there is no such control or text.
  BOOL SetControlLabel(int nIDC, const CString& labelText);
  // Converts a rectangle from dialog units to pixels of the running dialog's
  // font (left, top, width and height each rounded). Unchanged when no dialog
  // runs.
  void MapDialogRect(CRect* rect) const;

  UINT m_nIDHelp = 0;

  DECLARE_MESSAGE_MAP()

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

 private:
  struct Impl;

  bool CanRun() const;
  bool CheckTemplate(const res::DialogTemplate& tpl) const;
  void CreateDialogWindow(const res::DialogTemplate& tpl);
  std::vector<QWidget*> CreateControls(const res::DialogTemplate& tpl);
  int RunModalLoop(const std::vector<QWidget*>& tabStops);
  void DestroyDialogWindow();

  std::unique_ptr<Impl> m_impl;
};
