// Fixtures shared by the system tests: clocks, environment variables, time zones and scratch directories,
// each put back as it was afterwards.
#pragma once

#include "platform/system/System.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedSystemClock.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace system_test {

using testsupport::ScopedEnv;
using testsupport::ScopedSystemClock;
using testsupport::ScopedTimeZone;

// A name without a slash, such as "UTC" or the rule "EST5EDT,M3.2.0,M11.1.0", counts as present
// without a look at the disk. One with a slash must exist under /usr/share/zoneinfo.
inline bool HaveZone(const std::string& zone) {
    struct stat st {};
    return zone.find('/') == std::string::npos || stat(("/usr/share/zoneinfo/" + zone).c_str(), &st) == 0;
}

// A fresh directory under the test's scratch directory, removed afterwards.
class ScratchDir {
public:
    ScratchDir() : m_path(testsupport::NewScratchFolder("system-test").string()) {}
    ~ScratchDir() {
        if (!m_path.empty()) {
            std::string command = "rm -rf '" + m_path + "'";
            [[maybe_unused]] int rc = std::system(command.c_str());
        }
    }
    // Each object removes its directory when destroyed, so a copy would delete it while the other
    // still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

using testsupport::ReadWholeFile;

inline void WriteWholeFile(const std::string& path, const std::string& text) {
    // The stream is flushed and closed when it goes out of scope, so a caller can read the file as
    // soon as this returns. Earlier contents are dropped, and a failed write is not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Follows links, so a dangling link counts as absent, and so does a path that stat cannot reach.
// Directories count as existing.
inline bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// UTC instant of a calendar time.
inline UtcInstant Utc(int year, int month, int day, int hour, int minute, int second, int millisecond = 0) {
    // For 00:59:59 the part after the days is 0 + 59 * 60 + 59 = 3599 seconds; 5 milliseconds
    // become 5000000 nanoseconds. Nothing is range-checked: hour 24 simply lands on the next day.
    return UtcInstant{DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second,
                      millisecond * 1000000};
}

inline SYSTEMTIME Fields(int year, int month, int day, int hour, int minute, int second,
                         int millisecond = 0) {
    // The zeroed start matters for wDayOfWeek, which is not worked out from the date and stays 0.
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    st.wMilliseconds = static_cast<WORD>(millisecond);
    return st;
}

} // namespace system_test
