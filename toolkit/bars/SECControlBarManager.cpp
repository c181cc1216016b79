/*
 * Supplies the run-time class data that DECLARE_DYNAMIC declares for SECControlBarManager.
 */
#include "toolkit/bars/SECControlBarManager.h"

IMPLEMENT_DYNAMIC(SECControlBarManager, CCmdTarget)
