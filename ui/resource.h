#pragma once
// The program's own resource and control ids.

#define IDD_ABOUTBOX 100
#define IDR_MAINFRAME 128
#define IDD_DIALOG1 131
#define IDD_DIALOG2 132

#define IDC_BUS 1000
#define IDC_TIME 1001
#define ID_WAY 1007
#define IDC_minute 1008
#define IDC_RADIO1 1009
#define IDC_RADIO2 1010
#define IDC_RADIO3 1011
#define IDC_MONTHCALENDAR1 1012

#define ID_FILE_START 32771
