#include "appframe/SettingReport.h"

#include "platform/base/CodePage.h"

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

} // namespace

void ReportSettingOutOfRange(LPCTSTR section, LPCTSTR key, const CString& stored, const CString& range,
                             const CString& used) {
    const CString name = CString(section) + u"\\" + key;
    SettingReportState& state = SettingReports();
    {
        std::lock_guard lock(state.mutex);
        if (!state.reported.insert(name.str()).second) {
            return;
        }
    }
    const CString text = u"the setting " + name + u" = " + stored + u" is out of range (" + range + u"); " +
                         used + u" is used instead";
    std::fprintf(stderr, "doliva: %s\n", Utf16ToUtf8(text.str()).c_str());
}

void ResetSettingReports() {
    SettingReportState& state = SettingReports();
    std::lock_guard lock(state.mutex);
    state.reported.clear();
}
