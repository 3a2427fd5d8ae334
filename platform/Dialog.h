#pragma once
// Modal dialogs built from the dialog-unit templates of the resource script,
// with data exchange between controls and CString members.
#include "Afx.h"
#include "AfxRes.h"

class QDialog;
class CDialog;

class CDataExchange {
 public:
  CDataExchange(CDialog* dlg, BOOL bSaveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(bSaveAndValidate) {}
  CDialog* m_pDlgWnd;
  BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
};

// Exchanges the text of the edit control nIDC with value.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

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

  UINT m_nIDHelp = 0;
  static CRuntimeClass classCDialog;
  CRuntimeClass* GetRuntimeClass() const override;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

 private:
  struct Impl;
  Impl* m_impl = nullptr;
};
