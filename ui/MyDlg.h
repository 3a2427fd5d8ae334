#pragma once
// The "BUSINESS" dialog: the texts of a new entry and its way of reminding.
#include "dialog/Dialog.h"
#include "resource.h"

class MyDlg : public CDialog {
 public:
  CString way;  // "1" MESSAGE, "2" SOUND, "3" APPLICATION; empty while none was clicked

  MyDlg(CWnd* pParent = nullptr);

  enum { IDD = IDD_DIALOG1 };
  CString bus;
  CString chour;
  CString app;
  CString cminute;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  void OnRadio1();
  void OnRadio2();
  void OnRadio3();

  DECLARE_MESSAGE_MAP()
};
