// The two dialogs' templates and their controls. Each control's identifier
// carries its object name; a name that both dialogs use (Label1, cmdClose)
// has one identifier, which is unique within either dialog. Read by the
// resource compiler and by C++ alike, so only #define lines here.
#pragma once

#define IDD_OstrelMain 100
#define IDD_frmViasetup 101
#define IDI_Quorvane 102

// The main window.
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

// The via setup dialog; Label1 to Label6 and cmdClose as above.
#define IDC_lblNote 1101
#define IDC_txbPrefix 1102
#define IDC_txbTop_0 1103
#define IDC_txbTop_1 1104
#define IDC_txbTop_2 1105
#define IDC_txbTop_3 1106
#define IDC_chkExcludeTopToBottom 1107
#define IDC_lstVias 1108
#define IDC_cmdRereadLayers 1109
#define IDC_cmdSavetoLayout 1110
