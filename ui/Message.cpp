#include "Message.h"

Message::Message(CWnd* pParent) : CDialog(Message::IDD, pParent) {}

void Message::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BEGIN_MESSAGE_MAP(Message, CDialog)
END_MESSAGE_MAP()

void Message::OnOK() { CDialog::OnOK(); }

void Message::OnCancel() { CDialog::OnCancel(); }
