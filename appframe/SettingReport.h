// A stored setting out of its range is clamped on loading (SettingRange); the user is told once per setting
// and run, on standard error as the settings file's other damage is, so that a value edited by hand (or
// written by another version) does not change meaning without a word.
#pragma once

#include "platform/base/CString.h"

// "doliva: the setting <section>\<key> = <stored> is out of range (<range>); <used> is used instead".
void ReportSettingOutOfRange(LPCTSTR section, LPCTSTR key, const CString& stored, const CString& range,
                             const CString& used);
// Forgets which settings were reported (a fresh settings file, a test).
void ResetSettingReports();
