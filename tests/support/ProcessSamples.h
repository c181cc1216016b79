// What a running process costs, read from /proc: the CPU time of each of its threads and the memory figures
// of its status file, for the benchmarks that watch the built program.
#pragma once

#include "WholeFile.h"

#include <sys/types.h>

#include <cstdlib>
#include <dirent.h>
#include <map>
#include <string>

namespace testsupport {

// The CPU time of each thread of the process, in nanoseconds, by thread id.
inline std::map<pid_t, long long> ThreadCpuNs(pid_t pid) {
    std::map<pid_t, long long> threads;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(dir.c_str());
    if (!tasks) {
        return threads;
    }
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.') {
            threads[std::atoi(entry->d_name)] =
                std::atoll(ReadWholeFile(dir + "/" + entry->d_name + "/schedstat").c_str());
        }
    }
    closedir(tasks);
    return threads;
}

// A "Key:  1234 kB" figure of /proc/<pid>/status, in KiB; -1 when absent.
inline long ProcessStatusKib(pid_t pid, const std::string& key) {
    const std::string status = ReadWholeFile("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find("\n" + key + ":");
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + key.size() + 2);
}

// The machine's load average over the last minute; -1 when it cannot be read.
inline double LoadAverage() {
    const std::string text = ReadWholeFile("/proc/loadavg");
    return text.empty() ? -1.0 : std::atof(text.c_str());
}

} // namespace testsupport
