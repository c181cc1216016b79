/*
 * Maps a fixed table of Windows privilege names and LUIDs onto Linux capabilities, and switches
 * those capabilities in the process's effective set. A caller opens a token with OpenProcessToken,
 * turns a name into a LUID with LookupPrivilegeValueW and passes both to AdjustTokenPrivileges.
 * The token carries only the access bits asked for at opening; the privilege state lives in the
 * process capabilities, so every token acts on the same state. An adjustment is worked out on a
 * local copy of the effective set and written back once, at the end.
 */
#include "platform/system/Privileges.h"

#include "platform/kernel/Handles.h"
#include "platform/kernel/KernelObject.h"
#include "platform/system/Capabilities.h"

#include <cerrno>
#include <cstddef>
#include <string_view>
#include <vector>

#include <linux/capability.h>

namespace {

struct PrivilegeEntry {
    std::u16string_view name;
    DWORD luid;     // the privileges' well-known LUID values
    int capability; // -1: always held
};

// Lookups by name and by LUID both scan this table and take the first match, so names (compared
// without case) and LUIDs must each stay unique.
constexpr PrivilegeEntry kPrivileges[] = {
    {SE_LOCK_MEMORY_NAME, 4, CAP_IPC_LOCK},
    {SE_SYSTEMTIME_NAME, 12, CAP_SYS_TIME},
    {SE_INC_BASE_PRIORITY_NAME, 14, -1},
    {SE_SHUTDOWN_NAME, 19, CAP_SYS_BOOT},
    {SE_DEBUG_NAME, 20, CAP_SYS_PTRACE},
    {SE_CHANGE_NOTIFY_NAME, 23, -1},
    {SE_TIME_ZONE_NAME, 34, -1},
};

// The table holds only low halves, so a LUID with a nonzero HighPart matches nothing. The result
// points into the static table and is never freed.
const PrivilegeEntry* FindByLuid(const LUID& luid) {
    if (luid.HighPart != 0) {
        return nullptr;
    }
    for (const PrivilegeEntry& entry : kPrivileges) {
        if (entry.luid == luid.LowPart) {
            return &entry;
        }
    }
    return nullptr;
}

// The zero mask of a privilege without a capability keeps it out of the set arithmetic: ANDed with
// the effective set it is never true, and clearing it changes nothing.
std::uint64_t Bit(const PrivilegeEntry& entry) {
    return entry.capability < 0 ? 0 : CapabilityBit(entry.capability);
}

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

class TokenObject : public KernelObject {
public:
    explicit TokenObject(DWORD access) : access_(access) {}
    bool IsWaitable() const override { return false; }
    DWORD Access() const { return access_; }

private:
    const DWORD access_;
};

// Bytes needed for count entries, never less than the declared structure with its one-element
// array. With 4-byte DWORD and LONG an entry takes 12 bytes after a 4-byte count: 2 entries need
// 28, 1 needs 16, and 0 is raised from 4 to 16.
std::size_t PrivilegesSize(DWORD count) {
    const std::size_t size = offsetof(TOKEN_PRIVILEGES, Privileges) + count * sizeof(LUID_AND_ATTRIBUTES);
    return size < sizeof(TOKEN_PRIVILEGES) ? sizeof(TOKEN_PRIVILEGES) : size;
}

} // namespace

BOOL OpenProcessToken(HANDLE processHandle, DWORD desiredAccess, PHANDLE tokenHandle) {
    if (processHandle != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!tokenHandle) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HANDLE token = RegisterKernelObject(std::make_shared<TokenObject>(desiredAccess));
    if (!token) {
        return FALSE;
    }
    *tokenHandle = token;
    return TRUE;
}

BOOL LookupPrivilegeValueW(LPCWSTR systemName, LPCWSTR name, PLUID luid) {
    if (systemName && *systemName) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!name || !luid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (const PrivilegeEntry& entry : kPrivileges) {
        if (EqualsNoCase(name, entry.name)) {
            luid->LowPart = entry.luid;
            luid->HighPart = 0;
            return TRUE;
        }
    }
    SetLastError(ERROR_NO_SUCH_PRIVILEGE);
    return FALSE;
}

BOOL AdjustTokenPrivileges(HANDLE tokenHandle, BOOL disableAllPrivileges, PTOKEN_PRIVILEGES newState,
                           DWORD bufferLength, PTOKEN_PRIVILEGES previousState, PDWORD returnLength) {
    std::shared_ptr<TokenObject> token = LookupKernelObjectAs<TokenObject>(tokenHandle);
    if (!token) {
        return FALSE;
    }
    // The previous state reveals which privileges were on, hence the extra query right when it is
    // asked for.
    if (!(token->Access() & TOKEN_ADJUST_PRIVILEGES) || (previousState && !(token->Access() & TOKEN_QUERY))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if ((!disableAllPrivileges && !newState) || (previousState && !returnLength)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<ProcessCapabilities> capabilities = GetProcessCapabilities();
    CapabilitySets sets;
    if (!capabilities->Get(&sets)) {
        SetLastErrorFromErrno();
        return FALSE;
    }

    std::uint64_t effective = sets.effective;
    bool allAssigned = true;
    std::vector<LUID_AND_ATTRIBUTES> changed;
    // Records the state before the change, because it reads effective by reference at the moment
    // of the call. It must therefore run before effective is updated.
    auto note = [&](const PrivilegeEntry& entry) {
        changed.push_back(
            LUID_AND_ATTRIBUTES{LUID{entry.luid, 0}, (effective & Bit(entry)) ? SE_PRIVILEGE_ENABLED : 0u});
    };
    if (disableAllPrivileges) {
        // Recording is finished before anything is cleared, so that two privileges standing for
        // the same capability would both be recorded as enabled.
        for (const PrivilegeEntry& entry : kPrivileges) {
            if (effective & Bit(entry)) {
                note(entry);
            }
        }
        for (const PrivilegeEntry& entry : kPrivileges) {
            effective &= ~Bit(entry);
        }
    } else {
        // The array runs past its declared length, as the caller sized it.
        const LUID_AND_ATTRIBUTES* requested = newState->Privileges;
        for (DWORD i = 0; i < newState->PrivilegeCount; ++i) {
            const LUID_AND_ATTRIBUTES& wanted = requested[i];
            const PrivilegeEntry* entry = FindByLuid(wanted.Luid);
            if (!entry) {
                allAssigned = false;
                continue;
            }
            const std::uint64_t bit = Bit(*entry);
            // Always held: a request to enable or disable it is accepted without effect and does
            // not count as unassigned.
            if (bit == 0) {
                continue;
            }
            // Removal wins over enabling: attributes 0x2 | 0x4 switch the privilege off.
            const bool enable =
                (wanted.Attributes & SE_PRIVILEGE_ENABLED) && !(wanted.Attributes & SE_PRIVILEGE_REMOVED);
            // Only enabling depends on the permitted set; a capability can be dropped regardless.
            if (enable && !(sets.permitted & bit)) {
                allAssigned = false;
                continue;
            }
            if (enable != ((effective & bit) != 0)) {
                note(*entry);
                effective = enable ? effective | bit : effective & ~bit;
            }
        }
    }

    // This comes before SetEffective so that a short buffer leaves the capabilities untouched. The
    // needed length is stored before the size check, so the caller can retry with a large enough
    // buffer.
    if (previousState) {
        const std::size_t needed = PrivilegesSize(static_cast<DWORD>(changed.size()));
        *returnLength = static_cast<DWORD>(needed);
        if (bufferLength < needed) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        previousState->PrivilegeCount = static_cast<DWORD>(changed.size());
        LUID_AND_ATTRIBUTES* out = previousState->Privileges;
        for (std::size_t i = 0; i < changed.size(); ++i) {
            out[i] = changed[i];
        }
    }
    if (effective != sets.effective && !capabilities->SetEffective(effective)) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    SetLastError(allAssigned ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED);
    return TRUE;
}
