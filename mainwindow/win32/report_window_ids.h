// The report window's template, its shortcuts and its controls. Each
// control's identifier carries its object name. Read by the resource
// compiler and by C++ alike, so only #define lines here.
#pragma once

#define IDD_frmReport 103
#define IDA_frmReport 104

#define IDC_tvwReport 1201
#define IDC_tabPictures 1202
#define IDC_picPicture 1203
#define IDC_lblReportStatus 1204
#define IDC_cmdSaveReport 1205
#define IDC_cmdCloseReport 1206
// Its keys without a control of their own: Alt+T and Alt+D choose a picture.
#define IDC_keyStackup 1207
#define IDC_keyDrillMap 1208
// The drill checks' findings, one a line, under the tree.
#define IDC_lstChecks 1209
