// Ids of the menu tests' resource script.
#pragma once

// Gives the menu tests one set of numbers: menu resources from 200 up and commands from 40001 to
// 40014, distinct within each group.
#define IDR_MENUFRAME 200
#define IDR_CONTEXT 201

#define ID_APP_CMD 40001
#define ID_FRAME_CMD 40002
#define ID_NO_HANDLER 40003
#define ID_DOC_CMD 40004
#define ID_VIEW_CMD 40005
#define ID_SHARED_CMD 40006
#define ID_DISABLED_UI 40007
#define ID_CHECKED_UI 40008
#define ID_DEEP_CMD 40009
#define ID_CTX_OPEN 40010
#define ID_CTX_COPY 40011
#define ID_CTX_GRAYED 40012
#define ID_WAIT_FIRST 40013
#define ID_WAIT_SECOND 40014
