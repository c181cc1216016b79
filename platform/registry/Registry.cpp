/*
 * Serves the registry calls from two trees of keys, one for the current user and one for the
 * machine, each loaded once from a path the environment decides and then kept in a shared cache. A
 * call turns its HKEY into a hive, a node and a set of rights, either from the fixed predefined
 * values or from a mutex-guarded table of open handles. The work on the nodes then runs inside the
 * hive's Read or Write, where the node is first tested for deletion. Write callbacks report
 * through `changed` whether they altered the tree.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/Hive.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

using doliva::registry::Hive;
using doliva::registry::KeyNode;
using doliva::registry::RegValue;

namespace doliva::registry {

namespace {

// A variable set to nothing counts as unset, so callers need only test for an empty string.
std::string EnvDir(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string();
}

// HOME wins over the password database, so a user can redirect the settings; "/" is the last
// resort, which keeps the result non-empty for the paths built on it.
std::string HomeDirectory() {
    std::string home = EnvDir("HOME");
    if (!home.empty()) {
        return home;
    }
    struct passwd pw;
    struct passwd* found = nullptr;
    std::vector<char> buf(16384);
    // getpwuid_r returns 0 also when the user has no entry, leaving `found` null, so both are
    // tested. pw_dir points into `buf`; returning it as a std::string copies it before the buffer
    // goes away.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return "/";
}

// Guards g_userFolder alone. UserHive takes it while holding the cache mutex, so code that holds
// this one must not go on to take the cache's.
std::mutex g_folderMutex;
std::string g_userFolder = "doliva";

// The mutex covers the two pointers, not the hives behind them: callers copy a shared_ptr out
// under it and use the hive after letting go.
struct HiveCache {
    std::mutex mutex;
    std::shared_ptr<Hive> user;
    std::shared_ptr<Hive> machine;
};

HiveCache& Cache() {
    // Never destroyed: every change is in the file when its call returns, and freeing a tree of tens of
    // thousands of values at the program's end would only delay its exit (the system closes the files).
    static HiveCache& cache = *new HiveCache;
    return cache;
}

} // namespace

// Takes effect when the user hive's path is next worked out. A hive already in the cache keeps its
// old path until DropCachedHives.
void SetUserSettingsFolder(std::string name) {
    std::lock_guard<std::mutex> guard(g_folderMutex);
    g_userFolder = std::move(name);
}

namespace {

// Where a hive file is, and the environment variable that named its folder ("" for none).
struct HiveLocation {
    std::string path;
    std::string namedBy;
};

// Tries DOLIVA_CONFIG_DIR, then XDG_CONFIG_HOME, then .config in the home directory. The folder
// set by SetUserSettingsFolder is added in the last two cases but not under DOLIVA_CONFIG_DIR,
// where the file lies directly in the directory.
HiveLocation UserHiveLocation() {
    std::string dir = EnvDir("DOLIVA_CONFIG_DIR");
    if (!dir.empty()) {
        return {dir + "/user.reg", "DOLIVA_CONFIG_DIR"};
    }
    std::string base = EnvDir("XDG_CONFIG_HOME");
    std::string namedBy = "XDG_CONFIG_HOME";
    // The XDG rules have relative paths ignored, so XDG_CONFIG_HOME=conf with HOME=/home/u gives
    // /home/u/.config/doliva/user.reg for the default folder.
    if (base.empty() || base[0] != '/') {
        base = HomeDirectory() + "/.config";
        // HomeDirectory may have answered from the password database; then no variable named the
        // folder and namedBy stays empty.
        namedBy = EnvDir("HOME").empty() ? "" : "HOME";
    }
    std::lock_guard<std::mutex> guard(g_folderMutex);
    return {base + "/" + g_userFolder + "/user.reg", namedBy};
}

HiveLocation MachineHiveLocation() {
    std::string dir = EnvDir("DOLIVA_CONFIG_DIR");
    return dir.empty() ? HiveLocation{"/etc/doliva/system.reg", ""}
                       : HiveLocation{dir + "/system.reg", "DOLIVA_CONFIG_DIR"};
}

} // namespace

std::string UserHivePath() {
    return UserHiveLocation().path;
}

std::string MachineHivePath() {
    return MachineHiveLocation().path;
}

// Drops the cache's references only. Open handles and HeldUserHiveWrites objects own theirs, so an
// old hive lives on until the last of them is gone, possibly beside a new one for the same file.
void DropCachedHives() {
    HiveCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.mutex);
    c.user.reset();
    c.machine.reset();
}

namespace {
// Declared ahead because the functions below use them before their definitions, which sit in a
// later part of the same unnamed namespace.
std::shared_ptr<Hive> UserHive();
std::shared_ptr<Hive> MachineHive();
} // namespace

bool RemoveMachineHiveWhenEmpty(std::string* why) {
    // MachineHive locks the cache mutex itself, and std::mutex is not recursive, so this must
    // finish before the guard below is taken.
    const bool removed = MachineHive()->RemoveWhenEmpty(why);
    HiveCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.mutex);
    // Done whether or not the removal succeeded.
    c.machine.reset(); // the next use starts from what is on disk now
    return removed;
}

std::string CheckUserHiveWritable() {
    return UserHive()->CheckWritable();
}

std::string TakeUserHiveDamageNotice() {
    return UserHive()->TakeDamageNotice();
}

bool UserSettingsStartedEmpty() {
    return UserHive()->StartedEmptyAfterDamage();
}

ExclusiveFileLock::Result ClaimUserHive(ExclusiveFileLock& lock) {
    return UserHive()->Claim(lock);
}

// The hive is held as a member so that the destructor releases the very one whose writes were
// held, even if DropCachedHives has run in between and UserHive would now answer another.
HeldUserHiveWrites::HeldUserHiveWrites() : m_hive(UserHive()) {
    m_hive->HoldWrites();
}

HeldUserHiveWrites::~HeldUserHiveWrites() {
    m_hive->ReleaseWrites();
}

namespace {

// Creates the hive on first use, under the lock, so that threads arriving together share one tree.
// The environment is read at that moment; later changes to it go unnoticed until the cache is
// dropped.
std::shared_ptr<Hive> UserHive() {
    HiveCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (!c.user) {
        HiveLocation where = UserHiveLocation();
        c.user = std::make_shared<Hive>(std::move(where.path), u"HKEY_CURRENT_USER", true,
                                        std::move(where.namedBy));
    }
    return c.user;
}

std::shared_ptr<Hive> MachineHive() {
    HiveCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.mutex);
    if (!c.machine) {
        HiveLocation where = MachineHiveLocation();
        c.machine = std::make_shared<Hive>(std::move(where.path), u"HKEY_LOCAL_MACHINE", false,
                                           std::move(where.namedBy));
    }
    return c.machine;
}

// What an open HKEY stands for. The shared pointers keep the hive and the node alive while the
// handle is open, even when the key is deleted; `access` holds the rights fixed at opening, with
// the generic ones already expanded.
struct KeyHandle {
    std::shared_ptr<Hive> hive;
    std::shared_ptr<KeyNode> node;
    REGSAM access = 0;
};

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<ULONG_PTR, KeyHandle> open;
    ULONG_PTR next = 0x10000; // never reused, so a closed handle stays invalid
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

// The range is wider than the predefined keys the header names, so a value inside it without a
// meaning here is still refused as predefined rather than looked up in the table.
constexpr ULONG_PTR kPredefinedFirst = 0x80000000u;
constexpr ULONG_PTR kPredefinedLast = 0x80000060u;
// Rights that require a hive that can be written. KEY_WRITE would not do as this mask: it shares
// the bit 0x20000 with KEY_READ, so a plain read request would look like a write.
constexpr REGSAM kWriteRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

bool IsPredefined(HKEY h) {
    auto v = reinterpret_cast<ULONG_PTR>(h);
    return v >= kPredefinedFirst && v <= kPredefinedLast;
}

// Fills `out` with a copy of the handle's entry, so another thread may close the handle during the
// operation without taking the hive or node away from it. On an error `out` is left as it was.
LONG Resolve(HKEY h, KeyHandle& out) {
    if (h == HKEY_CURRENT_USER || h == HKEY_LOCAL_MACHINE) {
        out.hive = h == HKEY_CURRENT_USER ? UserHive() : MachineHive();
        out.node = out.hive->Root();
        // Full rights regardless of whether the hive can be written; opening and creating keys
        // test CanWrite separately.
        out.access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    if (IsPredefined(h)) {
        return ERROR_ACCESS_DENIED; // no classes, other users or performance data here
    }
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> guard(t.mutex);
    auto it = t.open.find(reinterpret_cast<ULONG_PTR>(h));
    if (it == t.open.end()) {
        return ERROR_INVALID_HANDLE;
    }
    out = it->second;
    return ERROR_SUCCESS;
}

// Ids start at 0x10000 and go up by 4 (0x10000, 0x10004, ...), so a null HKEY is not one of them.
HKEY NewHandle(KeyHandle handle) {
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> guard(t.mutex);
    ULONG_PTR id = t.next;
    t.next += 4;
    t.open.emplace(id, std::move(handle));
    return reinterpret_cast<HKEY>(id);
}

// Turns the generic bits into registry rights, adding to any specific ones asked for, and strips
// them, so later tests need only look at specific bits. GENERIC_READ | KEY_SET_VALUE becomes
// 0x20019 | 0x2 = 0x2001B.
REGSAM EffectiveAccess(REGSAM sam, const Hive& hive) {
    if (sam & GENERIC_READ) {
        sam |= KEY_READ;
    }
    if (sam & GENERIC_WRITE) {
        sam |= KEY_WRITE;
    }
    if (sam & GENERIC_EXECUTE) {
        sam |= KEY_EXECUTE;
    }
    if (sam & GENERIC_ALL) {
        sam |= KEY_ALL_ACCESS;
    }
    // MAXIMUM_ALLOWED settles for reading on a hive that cannot be written, so such a request
    // passes the callers' kWriteRights test, where an explicit KEY_WRITE is denied.
    if (sam & MAXIMUM_ALLOWED) {
        sam |= hive.CanWrite() ? KEY_ALL_ACCESS : KEY_READ;
    }
    return sam & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
}

// What a name may hold so that the hive file can carry it.
bool StorableName(std::u16string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        // The hive is a text file, and a line break within a name would split its line.
        if (c == u'\r' || c == u'\n') {
            return false;
        }
        // A high surrogate directly followed by a low one is a whole character and both units are
        // skipped: D83D DE00 passes. Either half alone is refused by the next branch.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
            name[i + 1] <= 0xDFFF) {
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// "a\b\c" into its names; one trailing backslash is allowed, empty names are not.
LONG SplitPath(LPCWSTR subKey, std::vector<std::u16string_view>& parts) {
    // The views point into the caller's string, so they are good for the length of the call.
    // "a\b\" gives a and b; "" and "\" give no names, meaning the key itself; "\a" and "a\\"
    // contain an empty name and are refused.
    parts.clear();
    if (!subKey) {
        return ERROR_SUCCESS;
    }
    std::u16string_view s(subKey);
    if (!s.empty() && s.back() == u'\\') {
        s.remove_suffix(1);
    }
    if (s.empty()) {
        return ERROR_SUCCESS;
    }
    size_t pos = 0;
    while (true) {
        size_t slash = s.find(u'\\', pos);
        std::u16string_view part = s.substr(pos, slash == s.npos ? s.npos : slash - pos);
        if (part.empty() || part.size() > REG_MAX_KEY_NAME) {
            return ERROR_INVALID_PARAMETER;
        }
        parts.push_back(part);
        if (slash == s.npos) {
            return ERROR_SUCCESS;
        }
        pos = slash + 1;
    }
}

// Follows the first `count` names down from `node`. Null as soon as one is missing; a count of 0
// answers `node` itself. Call it inside the hive's Read or Write, since the tree may change
// outside them.
std::shared_ptr<KeyNode> Walk(std::shared_ptr<KeyNode> node, const std::vector<std::u16string_view>& parts,
                              size_t count) {
    for (size_t i = 0; node && i < count; ++i) {
        node = node->FindSubkey(parts[i]);
    }
    return node;
}

// A null name means the default value, which is stored under the empty name.
std::u16string_view ValueName(LPCWSTR name) {
    return name ? std::u16string_view(name) : std::u16string_view();
}

// Copies a name with its terminator into a buffer of *units units; answers ERROR_MORE_DATA when it does not
// fit, else sets *units to the length without the terminator.
LONG CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD units) {
    // The count must leave room for the terminator: a name of 5 units needs *units of at least 6.
    // When it is too small, neither the buffer nor the count is touched.
    if (*units <= name.size()) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.data(), name.size() * sizeof(char16_t));
    buffer[name.size()] = u'\0';
    *units = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// A handle's key, refreshed from its hive file, for operations that only read.
LONG ReadKey(HKEY hKey, REGSAM needed, const std::function<LONG(KeyHandle&)>& op) {
    KeyHandle h;
    LONG rc = Resolve(hKey, h);
    if (rc != ERROR_SUCCESS) {
        return rc;
    }
    // All the bits of `needed` must be there, unlike in WriteKey, where one is enough.
    if ((h.access & needed) != needed) {
        return ERROR_ACCESS_DENIED;
    }
    // Deletion is tested inside Read, because bringing the tree up to date with the file can
    // itself mark this node deleted.
    return h.hive->Read([&]() -> LONG { return h.node->Deleted() ? ERROR_KEY_DELETED : op(h); });
}

LONG WriteKey(HKEY hKey, REGSAM needed, const std::function<LONG(KeyHandle&, bool&)>& op) {
    KeyHandle h;
    LONG rc = Resolve(hKey, h);
    if (rc != ERROR_SUCCESS) {
        return rc;
    }
    // Any one bit of `needed` suffices: DeleteSubkey passes the whole of kWriteRights and is
    // content with a handle that has some write right.
    if (!(h.access & needed)) {
        return ERROR_ACCESS_DENIED;
    }
    return h.hive->Write(
        [&](bool& changed) -> LONG { return h.node->Deleted() ? ERROR_KEY_DELETED : op(h, changed); });
}

} // namespace
} // namespace doliva::registry

using namespace doliva::registry;

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD dwOptions, REGSAM samDesired,
                     const LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
    if (!phkResult) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    if (!lpSubKey || (dwOptions & REG_OPTION_CREATE_LINK)) {
        return ERROR_INVALID_PARAMETER;
    }
    KeyHandle parent;
    LONG rc = Resolve(hKey, parent);
    if (rc != ERROR_SUCCESS) {
        return rc;
    }
    std::vector<std::u16string_view> parts;
    rc = SplitPath(lpSubKey, parts);
    if (rc != ERROR_SUCCESS) {
        return rc;
    }
    for (auto part : parts) {
        if (!StorableName(part)) {
            return ERROR_INVALID_PARAMETER;
        }
    }
    // The root key counts too: below a parent at depth 510, two more names reach 512 and pass,
    // three are refused.
    if (parent.node->Depth() + parts.size() > kMaxKeyDepth) {
        return ERROR_INVALID_PARAMETER;
    }
    REGSAM access = EffectiveAccess(samDesired, *parent.hive);
    if ((access & kWriteRights) && !parent.hive->CanWrite()) {
        return ERROR_ACCESS_DENIED;
    }
    std::shared_ptr<KeyNode> found;
    // Looks for the key by reading first, so that opening an existing one needs neither
    // KEY_CREATE_SUB_KEY on the parent nor a write.
    rc = parent.hive->Read([&]() -> LONG {
        if (parent.node->Deleted()) {
            return ERROR_KEY_DELETED;
        }
        found = Walk(parent.node, parts, parts.size());
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS) {
        return rc;
    }
    bool created = false;
    if (!found) {
        if (!(parent.access & KEY_CREATE_SUB_KEY)) {
            return ERROR_ACCESS_DENIED;
        }
        rc = parent.hive->Write([&](bool& changed) -> LONG {
            // The hive was let go between Read and Write, so the parent may have been deleted
            // since and is tested again. If the key has appeared meanwhile, AddSubkey answers the
            // existing node and the disposition is "opened".
            if (parent.node->Deleted()) {
                return ERROR_KEY_DELETED;
            }
            std::shared_ptr<KeyNode> node = parent.node;
            for (auto part : parts) {
                bool added = false;
                node = node->AddSubkey(part, &added);
                // One new name along the path is enough, since every name after it is then new as
                // well. With a present, creating a\b\c adds b and c.
                created = created || added;
            }
            found = node;
            changed = created;
            return ERROR_SUCCESS;
        });
        if (rc != ERROR_SUCCESS) {
            return rc;
        }
    }
    *phkResult = NewHandle(KeyHandle{parent.hive, found, access});
    if (lpdwDisposition) {
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    return ERROR_SUCCESS;
}

// A null subkey becomes an empty one, which opens hKey itself; RegCreateKeyExW would refuse the
// null.
LONG RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
    return RegCreateKeyExW(hKey, lpSubKey ? lpSubKey : u"", 0, nullptr, REG_OPTION_NON_VOLATILE,
                           MAXIMUM_ALLOWED, nullptr, phkResult, nullptr);
}

// A null or empty subkey gives a second handle to the same key. The new handle's rights come from
// samDesired and the hive; those of hKey are not consulted.
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    if (!phkResult) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    KeyHandle parent;
    LONG rc = Resolve(hKey, parent);
    if (rc != ERROR_SUCCESS) {
        return rc;
    }
    std::vector<std::u16string_view> parts;
    rc = SplitPath(lpSubKey, parts);
    if (rc != ERROR_SUCCESS) {
        return rc;
    }
    REGSAM access = EffectiveAccess(samDesired, *parent.hive);
    if ((access & kWriteRights) && !parent.hive->CanWrite()) {
        return ERROR_ACCESS_DENIED;
    }
    std::shared_ptr<KeyNode> found;
    rc = parent.hive->Read([&]() -> LONG {
        if (parent.node->Deleted()) {
            return ERROR_KEY_DELETED;
        }
        found = Walk(parent.node, parts, parts.size());
        // The same answer whether the last name or one before it is missing.
        return found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (rc != ERROR_SUCCESS) {
        return rc;
    }
    *phkResult = NewHandle(KeyHandle{parent.hive, found, access});
    return ERROR_SUCCESS;
}

LONG RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
    return RegOpenKeyExW(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
}

// Predefined keys have no entry in the table, so closing one does nothing and it stays usable.
// Closing any other handle twice gives ERROR_INVALID_HANDLE the second time.
LONG RegCloseKey(HKEY hKey) {
    if (IsPredefined(hKey)) {
        return ERROR_SUCCESS;
    }
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> guard(t.mutex);
    return t.open.erase(reinterpret_cast<ULONG_PTR>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
    if (!lpData && cbData != 0) {
        return ERROR_NOACCESS;
    }
    std::u16string_view name = ValueName(lpValueName);
    if (name.size() > REG_MAX_VALUE_NAME || !StorableName(name)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::vector<BYTE> data;
    if (cbData) {
        data.assign(lpData, lpData + cbData);
    }
    return WriteKey(hKey, KEY_SET_VALUE, [&](KeyHandle& h, bool& changed) -> LONG {
        const RegValue* old = h.node->FindValue(name);
        // Setting what is already there counts as no change. FindValue ignores case, so a name
        // that differs only in case is no change either, in keeping with SetValue, which retains
        // the stored spelling. `old` points into the node's values and must not be used after
        // SetValue.
        changed = !old || old->type != dwType || old->data != data;
        if (changed) {
            h.node->SetValue(name, dwType, data);
        }
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData) {
    if (lpData && !lpcbData) {
        return ERROR_INVALID_PARAMETER;
    }
    return ReadKey(hKey, KEY_QUERY_VALUE, [&](KeyHandle& h) -> LONG {
        const RegValue* v = h.node->FindValue(ValueName(lpValueName));
        if (!v) {
            return ERROR_FILE_NOT_FOUND;
        }
        if (lpType) {
            *lpType = v->type;
        }
        auto size = static_cast<DWORD>(v->data.size());
        // Without a buffer the call succeeds and reports the size, for callers that ask first and
        // allocate next. With one that is too small, the size needed is stored and no data is
        // copied.
        if (lpData) {
            if (*lpcbData < size) {
                *lpcbData = size;
                return ERROR_MORE_DATA;
            }
            if (size) {
                std::memcpy(lpData, v->data.data(), size);
            }
        }
        if (lpcbData) {
            *lpcbData = size;
        }
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) {
        return ERROR_INVALID_PARAMETER;
    }
    return ReadKey(hKey, KEY_QUERY_VALUE, [&](KeyHandle& h) -> LONG {
        const auto& values = h.node->Values();
        if (dwIndex >= values.size()) {
            return ERROR_NO_MORE_ITEMS;
        }
        const RegValue& v = values[dwIndex];
        // The count now holds the length without the terminator. If the data then fails to fit,
        // the caller must reset it before trying again: after "Path" it is 4, and a retry needs at
        // least 5.
        LONG rc = CopyName(v.name, lpValueName, lpcchValueName);
        if (rc != ERROR_SUCCESS) {
            return rc;
        }
        if (lpType) {
            *lpType = v.type;
        }
        auto size = static_cast<DWORD>(v.data.size());
        if (lpData) {
            if (*lpcbData < size) {
                *lpcbData = size;
                return ERROR_MORE_DATA;
            }
            if (size) {
                std::memcpy(lpData, v.data.data(), size);
            }
        }
        if (lpcbData) {
            *lpcbData = size;
        }
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                   LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    if (!lpName || !lpcchName) {
        return ERROR_INVALID_PARAMETER;
    }
    return ReadKey(hKey, KEY_ENUMERATE_SUB_KEYS, [&](KeyHandle& h) -> LONG {
        // The index is a position in name order at the time of this call, so adding or removing a
        // subkey between calls shifts the ones after it.
        const auto& subkeys = h.node->Subkeys();
        if (dwIndex >= subkeys.size()) {
            return ERROR_NO_MORE_ITEMS;
        }
        LONG rc = CopyName(subkeys[dwIndex]->Name(), lpName, lpcchName);
        if (rc != ERROR_SUCCESS) {
            return rc;
        }
        // Keys carry no class here; callers get an empty string, which still needs room for its
        // terminator.
        if (lpClass && lpcchClass) {
            if (*lpcchClass == 0) {
                return ERROR_MORE_DATA;
            }
            lpClass[0] = u'\0';
        }
        if (lpcchClass) {
            *lpcchClass = 0;
        }
        // The time belongs to the whole hive, so every key in it reports the same one.
        if (lpftLastWriteTime) {
            *lpftLastWriteTime = h.hive->LastWriteTime();
        }
        return ERROR_SUCCESS;
    });
}

// cchName is a copy, so the length RegEnumKeyExW stores in it does not reach the caller, who
// relies on the terminator.
LONG RegEnumKeyW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD cchName) {
    return RegEnumKeyExW(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    return WriteKey(hKey, KEY_SET_VALUE, [&](KeyHandle& h, bool& changed) -> LONG {
        changed = h.node->DeleteValue(ValueName(lpValueName));
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

namespace {
// Removes the key at parts below h (and, with `tree`, everything under it).
LONG DeleteSubkey(HKEY hKey, LPCWSTR lpSubKey, bool tree) {
    std::vector<std::u16string_view> parts;
    LONG rc = SplitPath(lpSubKey, parts);
    if (rc != ERROR_SUCCESS) {
        return rc;
    }
    if (parts.empty() && !tree) {
        return ERROR_INVALID_PARAMETER;
    }
    return WriteKey(hKey, kWriteRights, [&](KeyHandle& h, bool& changed) -> LONG {
        // No names with `tree` set: the key is emptied but stays, so hKey remains valid.
        if (parts.empty()) {
            changed = !h.node->Values().empty() || !h.node->Subkeys().empty();
            h.node->ClearValues();
            h.node->RemoveAllSubkeys();
            return ERROR_SUCCESS;
        }
        // Stops one name short, as removal goes through the parent: for a\b\c it walks to a\b and
        // looks up c there. The empty case has returned above, so size() - 1 cannot wrap.
        std::shared_ptr<KeyNode> parent = Walk(h.node, parts, parts.size() - 1);
        std::shared_ptr<KeyNode> target = parent ? parent->FindSubkey(parts.back()) : nullptr;
        if (!target) {
            return ERROR_FILE_NOT_FOUND;
        }
        if (!tree && !target->Subkeys().empty()) {
            return ERROR_ACCESS_DENIED;
        }
        changed = parent->RemoveSubkey(parts.back());
        return ERROR_SUCCESS;
    });
}
} // namespace

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    if (!lpSubKey) {
        return ERROR_INVALID_PARAMETER;
    }
    return DeleteSubkey(hKey, lpSubKey, false);
}

LONG RegDeleteKeyExW(HKEY hKey, LPCWSTR lpSubKey, REGSAM, DWORD) {
    return RegDeleteKeyW(hKey, lpSubKey);
}

LONG RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
    return DeleteSubkey(hKey, lpSubKey, true);
}

LONG RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                      PFILETIME lpftLastWriteTime) {
    return ReadKey(hKey, KEY_QUERY_VALUE, [&](KeyHandle& h) -> LONG {
        if (lpClass && lpcchClass) {
            if (*lpcchClass == 0) {
                return ERROR_MORE_DATA;
            }
            lpClass[0] = u'\0';
        }
        if (lpcchClass) {
            *lpcchClass = 0;
        }
        // The longest names are in units without the terminator, so a buffer for them needs one
        // more; the longest data is in bytes. All three are 0 for a key with nothing in it.
        size_t maxSubkey = 0, maxName = 0, maxData = 0;
        for (const auto& k : h.node->Subkeys()) {
            maxSubkey = std::max(maxSubkey, k->Name().size());
        }
        for (const RegValue& v : h.node->Values()) {
            maxName = std::max(maxName, v.name.size());
            maxData = std::max(maxData, v.data.size());
        }
        if (lpcSubKeys) {
            *lpcSubKeys = static_cast<DWORD>(h.node->Subkeys().size());
        }
        if (lpcbMaxSubKeyLen) {
            *lpcbMaxSubKeyLen = static_cast<DWORD>(maxSubkey);
        }
        if (lpcbMaxClassLen) {
            *lpcbMaxClassLen = 0;
        }
        if (lpcValues) {
            *lpcValues = static_cast<DWORD>(h.node->Values().size());
        }
        if (lpcbMaxValueNameLen) {
            *lpcbMaxValueNameLen = static_cast<DWORD>(maxName);
        }
        if (lpcbMaxValueLen) {
            *lpcbMaxValueLen = static_cast<DWORD>(maxData);
        }
        if (lpcbSecurityDescriptor) {
            *lpcbSecurityDescriptor = 0;
        }
        if (lpftLastWriteTime) {
            *lpftLastWriteTime = h.hive->LastWriteTime();
        }
        return ERROR_SUCCESS;
    });
}

LONG RegFlushKey(HKEY hKey) {
    // With no rights needed, any open handle passes the access test; a closed one or a deleted key
    // still gives its error.
    return ReadKey(hKey, 0, [](KeyHandle&) -> LONG { return ERROR_SUCCESS; });
}
