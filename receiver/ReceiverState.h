// Program-wide state of the receiver link that the worker threads read while the GUI thread writes it.
#pragma once

#include "receiver/ReceiverProtocol.h"

#include <atomic>

// Receiver interface modes (g_interfaceMode, each with its ReceiverProtocol row).
enum InterfaceMode : int {
    kModeMotorolaLoran = 0,
    kModeMotorolaNmea = 1,
    kModeMotorolaBinary = 2,
    kModeMotorolaRxOnly = 3,
    kModeGenericNmea = 6,
    kModeUbloxUbx = 9,
    kModeUbloxNmea = 10,
    kModeSearch = 11,
};

// 1PPS input lines (g_ppsInterface).
enum PpsLine : int { kPpsNone = 0, kPpsDcd = 1, kPpsCts = 2, kPpsDsr = 3 };

extern std::atomic<int> g_initializing;         // 1 from start-up until initialisation hands the link over
extern std::atomic<int> g_ppsInterface;         // PpsLine
extern std::atomic<int> g_firmwareUploadActive; // the Motorola framer then delivers boot-loader lines
// The data of each tick that the receive thread posts, its edge's time included: g_ppsTicks
// (receiver/PpsTickMailbox.h).

// Custom window messages the worker threads post to the view.
constexpr unsigned kMsgGpsDataQueued = 0x8000 + 0x0A;   // WM_APP+0x0A, wParam 0
constexpr unsigned kMsgPpsTick = 0x8000 + 0x0C;         // WM_APP+0x0C, wParam 1
constexpr unsigned kMsgGpsLinkLost = 0x8000 + 0x21;     // WM_APP+0x21, wParam the error
constexpr unsigned kMsgLinkReopenEnded = 0x8000 + 0x22; // WM_APP+0x22: a re-open attempt has ended
