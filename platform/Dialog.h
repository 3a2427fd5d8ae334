#pragma once
// Modal dialogs built from the dialog-unit templates of the resource script,
// with data exchange between controls and CString members.
#include "Afx.h"
#include "AfxRes.h"

#include <QSize>

class QDialog;
class QFont;
class CDialog;

// Dialog base units of a dialog font: x is the average width of "A".."Z" and
// "a".."z" (rounded), y the font's height. A dialog unit is x/4 pixels across
// and y/8 pixels down.
QSize AfxGetDialogBaseUnits(const QFont& font);
// Windows' MulDiv: value * numerator / denominator rounded to nearest, halves
// away from zero; -1 for a zero denominator or a result out of range.
int AfxMulDiv(int value, int numerator, int denominator);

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
  // Converts a rectangle from dialog units to pixels of the running dialog's
  // font (left, top, width and height each rounded). Unchanged when no dialog
  // runs.
  void MapDialogRect(CRect* rect) const;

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
