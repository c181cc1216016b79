/*
 * Makes the worksheet host creatable at run time from its class.
 */
#include "toolkit/workbook/SECControlBarWorksheet.h"

IMPLEMENT_DYNCREATE(SECControlBarWorksheet, SECWorksheet)
