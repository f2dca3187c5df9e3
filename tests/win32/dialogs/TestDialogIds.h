// Ids of the dialogs the window-system tests create.
#pragma once

#define IDD_SETTINGS 200
#define IDD_PANEL 201
#define IDD_ROW 202

#define IDC_NAME_LABEL 1000
#define IDC_NAME 1001
#define IDC_LOUD 1002
#define IDC_CHANNEL 1003
#define IDC_LEVEL 1004
#define IDC_GROUP 1005
#define IDC_APPLY 1006
#define IDC_HIDDEN 1007
#define IDC_DISABLED 1008
#define IDC_ROW_UP 1010
#define IDC_ROW_LABEL 1011
