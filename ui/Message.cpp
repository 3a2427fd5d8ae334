#include "Message.h"

#include "Attention.h"

Message::Message(CWnd* pParent) : CDialog(Message::IDD, pParent) {}

void Message::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

// The reminder comes from the timer, while the user may be looking at other
// windows: the dialog must come up in front of them.
BOOL Message::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  AfxShowForAttention(GetDialog());
  return result;
}

BEGIN_MESSAGE_MAP(Message, CDialog)
END_MESSAGE_MAP()

void Message::OnOK() { CDialog::OnOK(); }

void Message::OnCancel() { CDialog::OnCancel(); }
