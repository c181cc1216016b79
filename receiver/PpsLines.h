// The modem lines a 1PPS pulse may come on: the events they raise and the names the user knows them by.
#pragma once

#include "platform/serial/CommApi.h"

// The modem-line events that carry the 1PPS edges.
constexpr DWORD kPpsModemEvents = EV_CTS | EV_DSR | EV_RLSD;

// The line's name by the 1PPS interface setting (1 DCD, 2 CTS, 3 DSR); "?" for another.
inline const char16_t* PpsLineName(int line) {
    switch (line) {
    case 1:
        return u"DCD";
    case 2:
        return u"CTS";
    case 3:
        return u"DSR";
    default:
        return u"?";
    }
}
