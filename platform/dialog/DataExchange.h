#pragma once
// Data exchange between a dialog's controls and the CString members of its
// class.
#include "base/Afx.h"

class CDialog;

class CDataExchange {
 public:
  CDataExchange(CDialog* dlg, BOOL bSaveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(bSaveAndValidate) {}
  CDialog* m_pDlgWnd;
  BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
};

// Exchanges the text of the edit control nIDC with value.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
