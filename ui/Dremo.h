/*
 * Declares an application class that hooks start-up through InitInstance, and a dialog class tied
 * by its IDD constant to the About box template.
 */
#pragma once
// The application: start-up and the About box.
#include "app/WinApp.h"
#include "dialog/Dialog.h"
#include "resource.h"

class CDremoApp : public CWinApp {
 public:
  CDremoApp();
  ~CDremoApp() override;

  BOOL InitInstance() override;

  void OnAppAbout();

 protected:
  DECLARE_MESSAGE_MAP()
};

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  ~CAboutDlg() override;

  enum { IDD = IDD_ABOUTBOX };

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  DECLARE_MESSAGE_MAP()
};
