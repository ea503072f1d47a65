// The via setup dialog's template and its controls. Each control's
// identifier carries its object name. Label1 to Label6 and cmdClose have the
// main dialog's numbers, so that a name means one number in the program
// (redefining a macro with the same value is allowed). Read by the resource
// compiler and by C++ alike, so only #define lines here.
#pragma once

#define IDD_frmViasetup 101

#define IDC_Label1 1004
#define IDC_Label3 1006
#define IDC_Label4 1009
#define IDC_Label5 1014
#define IDC_Label6 1016
#define IDC_cmdClose 1019
#define IDC_Label2 1020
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
