/*
 * Tells the user on standard error about stored settings that could not be used as written. Both
 * public reporters only word their message; Report then drops repeats through a process-wide set
 * of setting names, guarded by a mutex, and prints the rest. ResetSettingReports empties that set,
 * after which a setting can be reported again.
 */
#include "appframe/SettingReport.h"

#include "platform/base/CodePage.h"
#include "platform/registry/AppProfile.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace {

struct SettingReportState {
    std::mutex mutex;
    std::set<std::u16string> reported;
};

SettingReportState& SettingReports() {
    static SettingReportState state;
    return state;
}

// Once per setting and run.
void Report(LPCTSTR section, LPCTSTR key, const CString& what) {
    const CString name = CString(section) + u"\\" + key;
    SettingReportState& state = SettingReports();
    {
        std::lock_guard lock(state.mutex);
        // The name holds no value, so after an out-of-range report a not-a-number one for the same
        // setting is dropped too.
        if (!state.reported.insert(name.str()).second) {
            return;
        }
    }
    // Printed outside the lock, so a slow standard error does not keep other threads waiting for
    // the set.
    std::fprintf(stderr, "doliva: %s\n", Utf16ToUtf8((u"the setting " + name + u" = " + what).str()).c_str());
}

} // namespace

void ReportSettingOutOfRange(LPCTSTR section, LPCTSTR key, const CString& stored, const CString& range,
                             const CString& used) {
    Report(section, key,
           CString(StoredTextForReport(stored.str(), false)) + u" is out of range (" + range + u"); " + used +
               u" is used instead");
}

void ReportSettingNotANumber(LPCTSTR section, LPCTSTR key, const CString& stored, const CString& used) {
    Report(section, key,
           CString(StoredTextForReport(stored.str(), true)) + u" is not a number; " + used +
               u" is used instead");
}

void ResetSettingReports() {
    SettingReportState& state = SettingReports();
    std::lock_guard lock(state.mutex);
    state.reported.clear();
}
