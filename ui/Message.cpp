/*
 * Passes everything to CDialog except initialisation, which also announces the dialog as an alert.
 */
#include "Message.h"

#include "dialog/AlertAccessible.h"

Message::Message(CWnd* pParent) : CDialog(Message::IDD, pParent) {}

void Message::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BOOL Message::OnInitDialog() {
  CDialog::OnInitDialog();
  AnnounceAsAlert(GetDialog());
  // TRUE leaves the initial focus to the framework.
  return TRUE;
}

BEGIN_MESSAGE_MAP(Message, CDialog)
END_MESSAGE_MAP()

void Message::OnOK() { CDialog::OnOK(); }

void Message::OnCancel() { CDialog::OnCancel(); }
