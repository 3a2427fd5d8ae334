#pragma once
// The "MESSAGE" reminder dialog: fixed texts, OK and Cancel; an alert to
// screen readers, which read it out as it opens.
#include "dialog/Dialog.h"
#include "resource.h"

class Message : public CDialog {
 public:
  Message(CWnd* pParent = nullptr);

  enum { IDD = IDD_DIALOG2 };

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  DECLARE_MESSAGE_MAP()
};
