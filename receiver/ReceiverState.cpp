#include "receiver/ReceiverState.h"

std::atomic<int> g_interfaceMode{kModeSearch};
std::atomic<int> g_initializing{1};
std::atomic<int> g_ppsInterface{kPpsNone};
std::atomic<int> g_firmwareUploadActive{0};
