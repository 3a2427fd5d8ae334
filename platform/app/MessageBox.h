#pragma once
// Message boxes, captioned with the application's name and owned by the main
// window while it is shown.
#include "base/Afx.h"
#include "base/AfxRes.h"  // IDOK, IDCANCEL

class QWidget;

enum : UINT {
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,  // the second button is the default
};
enum : int { IDYES = 6, IDNO = 7 };
// Returns IDOK, IDCANCEL, IDYES or IDNO.
int AfxMessageBox(const CString& text, UINT nType = MB_OK);

// The caption of the application's boxes: its name, else Qt's application name.
CString AfxGetAppName();
// The main window when it is on the screen: the owner of message boxes and
// file dialogs. Before it is shown (a file named on the command line) they
// stand on their own (null).
QWidget* AfxGetDialogOwner();
