// Ids of the toolkit's own resources: the toolbar dialogs, their controls and their strings.
#pragma once

#define IDD_SEC_COMMANDS_PAGE 20509
#define IDD_SEC_TOOLBARS 20510
#define IDD_SEC_NEWTOOLBAR 20511
#define IDD_SEC_TOOLBARS_PAGE 20513

#define IDC_SEC_BUTTONS 43093
#define IDC_SEC_TOOLBARLIST 43094
#define IDC_SEC_CATEGORIES IDC_SEC_TOOLBARLIST
#define IDC_SEC_DESCRIPTION 43095
#define IDC_SEC_NEWNAME 43096
#define IDC_SEC_NAMELABEL 43097
#define IDC_SEC_NEW 43098
#define IDC_SEC_CUSTOMIZE 43099
#define IDC_SEC_RESET 43100
#define IDC_SEC_TOOLTIPS 43101
#define IDC_SEC_TOOLBARNAME 43102
#define IDC_SEC_LARGEBUTTONS 43103
#define IDC_SEC_COOLLOOK 43104
#define IDC_SEC_HELP 57670

// The control bars' context menu and gripper buttons, and the drag prompt.
#define ID_SEC_ALLOWDOCKING 43040
#define ID_SEC_HIDE 43041
#define ID_SEC_MDIFLOAT 43042
#define IDS_SEC_HIDE_DOCKED 20655
#define IDS_SEC_EXPAND_DOCKED 20657
#define IDS_SEC_CONTRACT_DOCKED 20658
#define IDS_SEC_PREVENT_DOCKING 20535
// The floating frame's system-menu item that hides its bars.
#define IDS_SEC_HIDE_FLOATING 61457

#define IDS_SEC_RESET 20536
#define IDS_SEC_DELETE 20537
#define IDS_SEC_TOOLBAR_NAME 20674

// The bitmap menus' check mark, 16 x 15, its greys mapped to the system colours as it is loaded.
#define IDB_SEC_CHECKMARK 20525

// The window-mode menu.
#define IDS_SEC_MODE_DOCKED 20680
#define IDS_SEC_MODE_FLOATING 20681
#define IDS_SEC_MODE_MDICHILD 20682
#define IDS_SEC_MODE_DOCKED_TO 20683
#define IDS_SEC_MODE_TOP 20684
#define IDS_SEC_MODE_LEFT 20685
#define IDS_SEC_MODE_BOTTOM 20686
#define IDS_SEC_MODE_RIGHT 20687
#define IDS_SEC_MODE_MDICHILD_AS 20688
#define IDS_SEC_MODE_MINIMIZED 20689
#define IDS_SEC_MODE_MAXIMIZED 20690
#define IDS_SEC_MODE_RESTORED 20692
