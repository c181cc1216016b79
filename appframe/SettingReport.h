// A stored setting out of its range is clamped on loading (SettingRange); the user is told once per setting
// and run, on standard error as the settings file's other damage is, so that a value edited by hand (or
// written by another version) does not change meaning without a word.
#pragma once

#include "platform/base/CString.h"

// "doliva: the setting <section>\<key> = <stored> is out of range (<range>); <used> is used instead", the
// stored value as written, a long one cut (StoredTextForReport).
void ReportSettingOutOfRange(LPCTSTR section, LPCTSTR key, const CString& stored, const CString& range,
                             const CString& used);
// "doliva: the setting <section>\<key> = "<stored>" is not a number; <used> is used instead", for a text
// that is no number in the plain decimal form the program writes ("96m", "0x60", "1e3", an empty one).
void ReportSettingNotANumber(LPCTSTR section, LPCTSTR key, const CString& stored, const CString& used);
// Forgets which settings were reported (a fresh settings file, a test).
void ResetSettingReports();
