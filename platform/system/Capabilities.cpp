/*
 * Reads and changes the calling thread's capability sets through raw system calls, or keeps them
 * in memory behind the same interface. GetProcessCapabilities hands out the installed object, or
 * the system's when there is none, as a shared pointer, so a caller's object outlives a
 * replacement made meanwhile.
 */
#include "platform/system/Capabilities.h"

#include <cerrno>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

class SystemCapabilities : public ProcessCapabilities {
public:
    bool Get(CapabilitySets* sets) override {
        // Version 3 of the call splits each 64-bit set into two 32-bit halves, low one first, and
        // fills two elements.
        __user_cap_data_struct data[2]{};
        if (!Read(data)) {
            return false;
        }
        sets->permitted = Join(data[0].permitted, data[1].permitted);
        sets->effective = Join(data[0].effective, data[1].effective);
        return true;
    }

    bool SetEffective(std::uint64_t effective) override {
        // capset replaces all three sets at once, so the current ones are read first and the
        // permitted and inheritable halves go back unchanged.
        __user_cap_data_struct data[2]{};
        if (!Read(data)) {
            return false;
        }
        data[0].effective = static_cast<std::uint32_t>(effective);
        // Capability 33, for example, becomes bit 1 of this half.
        data[1].effective = static_cast<std::uint32_t>(effective >> 32);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return syscall(SYS_capset, &header, data) == 0;
    }

private:
    static std::uint64_t Join(std::uint32_t low, std::uint32_t high) {
        return std::uint64_t{low} | (std::uint64_t{high} << 32);
    }
    static bool Read(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return syscall(SYS_capget, &header, data) == 0;
    }
};

std::mutex g_capabilitiesMutex;
std::shared_ptr<ProcessCapabilities> g_installed;

} // namespace

std::shared_ptr<ProcessCapabilities> ProcessCapabilities::System() {
    static const std::shared_ptr<ProcessCapabilities> system = std::make_shared<SystemCapabilities>();
    return system;
}

// Starts with no effective bit outside the permitted set, the rule SetEffective keeps: permitted 1
// with effective 3 gives effective 1.
FakeCapabilities::FakeCapabilities(std::uint64_t permitted, std::uint64_t effective)
    : m_sets{permitted, effective & permitted} {}

bool FakeCapabilities::Get(CapabilitySets* sets) {
    std::lock_guard lock(m_mutex);
    *sets = m_sets;
    return true;
}

bool FakeCapabilities::SetEffective(std::uint64_t effective) {
    std::lock_guard lock(m_mutex);
    // A refused change leaves the old set whole, and dropping bits always passes.
    if (effective & ~m_sets.permitted) {
        errno = EPERM;
        return false;
    }
    m_sets.effective = effective;
    return true;
}

CapabilitySets FakeCapabilities::Sets() const {
    std::lock_guard lock(m_mutex);
    return m_sets;
}

void InstallProcessCapabilities(std::shared_ptr<ProcessCapabilities> capabilities) {
    std::lock_guard lock(g_capabilitiesMutex);
    g_installed = std::move(capabilities);
}

std::shared_ptr<ProcessCapabilities> GetProcessCapabilities() {
    std::lock_guard lock(g_capabilitiesMutex);
    return g_installed ? g_installed : ProcessCapabilities::System();
}
