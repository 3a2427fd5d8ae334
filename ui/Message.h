#pragma once
// The "MESSAGE" reminder dialog: fixed texts, OK and Cancel.
#include "dialog/Dialog.h"
#include "resource.h"

class Message : public CDialog {
 public:
  Message(CWnd* pParent = nullptr);

  enum { IDD = IDD_DIALOG2 };

  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

  DECLARE_MESSAGE_MAP()
};
