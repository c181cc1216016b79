/*
 * Defines the link's shared state with its values at start-up.
 */
#include "receiver/ReceiverState.h"

InterfaceModeSetting g_interfaceMode{kModeSearch};
std::atomic<int> g_initializing{1};
std::atomic<int> g_ppsInterface{kPpsNone};
std::atomic<int> g_firmwareUploadActive{0};
