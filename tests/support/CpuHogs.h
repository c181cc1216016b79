// A machine loaded to the last core, for the tests and benchmarks that measure the program under load: a
// busy thread pinned to each of the given cores until the hogs go out of scope.
#pragma once

#include <atomic>
#include <cstdint>
#include <sched.h>
#include <thread>
#include <vector>

namespace testsupport {

// The cores this process may run on (its affinity).
inline std::vector<int> AllowedCpus() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            cpus.push_back(cpu);
        }
    }
    return cpus;
}

class CpuHogs {
public:
    explicit CpuHogs(const std::vector<int>& cpus = AllowedCpus()) {
        for (int cpu : cpus) {
            m_threads.emplace_back([this, cpu] {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                sched_setaffinity(0, sizeof one, &one);
                std::uint64_t spin = 0;
                while (!m_stop.load(std::memory_order_relaxed)) {
                    spin = spin * 6364136223846793005ULL + 1;
                }
                m_sink.fetch_add(spin, std::memory_order_relaxed);
            });
        }
    }
    ~CpuHogs() {
        m_stop = true;
        for (std::thread& t : m_threads) {
            t.join();
        }
    }
    CpuHogs(const CpuHogs&) = delete;
    CpuHogs& operator=(const CpuHogs&) = delete;
    int Count() const { return static_cast<int>(m_threads.size()); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_sink{0};
    std::vector<std::thread> m_threads;
};

} // namespace testsupport
