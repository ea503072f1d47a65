// The main dialog's template and its controls. Each control's identifier
// carries its object name. Read by the resource compiler and by C++ alike,
// so only #define lines here.
#pragma once

#define IDD_OstrelMain 100
#define IDM_OstrelMain 105

#define IDC_Frame1 1001
#define IDC_cmdSetVias 1002
#define IDC_Frame2 1003
#define IDC_Label1 1004
#define IDC_cmdRefresh 1005
#define IDC_Label3 1006
#define IDC_txbExportFolder 1007
#define IDC_cmdBrowse 1008
#define IDC_Label4 1009
#define IDC_txbFnamePrefix 1010
#define IDC_chkPartialViasOnly 1011
#define IDC_Label7 1012
#define IDC_txbStackedSizeMax 1013
#define IDC_Label5 1014
#define IDC_TxbOffsetX 1015
#define IDC_Label6 1016
#define IDC_TxbOffsetY 1017
#define IDC_cmdRun 1018
#define IDC_cmdClose 1019
#define IDC_Label2 1020
#define IDC_cmdExplore 1021
#define IDC_runProgress 1022
#define IDC_cmdReport 1023
#define IDM_mnuWriteAttributes 1024
// Options > Check only, Options > Drill check limits... and its dialog.
#define IDM_mnuCheckOnly 1025
#define IDM_mnuCheckLimits 1026
#define IDD_dlgCheckLimits 106
#define IDC_txbMinHoleSpacing 1301
#define IDC_txbMaxStack 1302
