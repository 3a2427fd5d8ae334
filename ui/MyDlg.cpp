#include "MyDlg.h"

MyDlg::MyDlg(CWnd* pParent) : CDialog(MyDlg::IDD, pParent) {
  bus = "";
  chour = "";
  app = "";
  cminute = "";
}

void MyDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_BUS, bus);
  DDX_Text(pDX, IDC_TIME, chour);
  DDX_Text(pDX, ID_WAY, app);
  DDX_Text(pDX, IDC_minute, cminute);
}

// The statics that name the boxes. "TIME" stands left of the hour box but
// titles the hour and the minutes together, and "CHOOSE  WORK:" heads the ways:
// the template's order alone does not tell which text names which box.
BOOL MyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetControlLabel(IDC_BUS, "BUSINESS");
  SetControlLabel(IDC_TIME, "Hour");
  SetControlLabel(IDC_minute, "Minutes");
  SetControlLabel(ID_WAY, "WAY   of    APPLICATION:");
  return TRUE;
}

BEGIN_MESSAGE_MAP(MyDlg, CDialog)
  ON_BN_CLICKED(IDC_RADIO1, OnRadio1)
  ON_BN_CLICKED(IDC_RADIO2, OnRadio2)
  ON_BN_CLICKED(IDC_RADIO3, OnRadio3)
END_MESSAGE_MAP()

void MyDlg::OnRadio1() { way = "1"; }

void MyDlg::OnRadio2() { way = "2"; }

void MyDlg::OnRadio3() { way = "3"; }

void MyDlg::OnOK() { CDialog::OnOK(); }

void MyDlg::OnCancel() { CDialog::OnCancel(); }
