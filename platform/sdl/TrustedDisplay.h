// The X servers a process with more rights than its user's (ProcessHasMoreRights) talks to: only one reached
// over a local socket whose peer is root or the user who started the process (its real user). Another user's
// server would be handed the program's windows, and with them its rights (her synthetic input drives its
// dialogs), and its resources would name files the display thread opens; over TCP nobody can tell whose
// server answers, and the local display's cookie would go to whoever listens on the port.
//
// Every X connection of the process is made here, SDL's included: Xlib asks libxcb to connect, and the
// xcb_connect of this file, which the executable exports ahead of libxcb's, connects the socket itself,
// judges its peer and hands libxcb that very socket, so that nothing swaps the server between the check and
// the use, and no cookie leaves before the check. A process without more rights connects as libxcb does.
#pragma once

#include <string>

// Why a process with more rights does not use the display `name` (DISPLAY's form; null or empty for
// DISPLAY's own value), in one sentence naming it; empty when it may, or when the process has no more
// rights than its user's. Judged on a connection of its own, which the process's next X connection to that
// display then takes over rather than making another.
std::string DisplayRefusal(const char* name);
