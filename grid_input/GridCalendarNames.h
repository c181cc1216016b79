// The user locale's names of the days and months, for the month calendar and the date-time edit's name
// fields.
#pragma once

#include "platform/base/CString.h"

// Day 1 = Sunday to 7 = Saturday, month 1 to 12; `full` the whole name, else the abbreviation. FALSE, and
// `out` untouched, when the locale has no such name.
BOOL GetLocaleDayName(CString& out, int day, BOOL full);
BOOL GetLocaleMonthName(CString& out, int month, BOOL full);
