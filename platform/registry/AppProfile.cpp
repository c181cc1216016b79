/*
 * Reads and writes one application's settings as registry values, building the key path afresh for
 * each call, so a changed registry key or application name takes effect from the next call. Reads
 * go through OpenSectionForRead, which creates nothing, while writes go through GetSectionKey,
 * which creates the application's key and the section on the way. The handle lives only as long as
 * the operation, closed by a KeyCloser on each way out. Registry status codes pass through Result,
 * which turns them into a BOOL and the last error. The only state shared between profiles is the
 * process-wide set of settings already reported as having the wrong type.
 */
#include "platform/registry/AppProfile.h"

#include "platform/base/CodePage.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace {

// Success leaves the last error as it was, so a caller may look at it only after a failure.
BOOL Result(LONG rc) {
    if (rc != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(rc));
        return FALSE;
    }
    return TRUE;
}

// Owns the handle it is given. A copy would close the same key twice, so it is kept as a local and
// never passed on.
struct KeyCloser {
    HKEY key;
    ~KeyCloser() {
        if (key) {
            RegCloseKey(key);
        }
    }
};

// What a stored value holds, for a report: a text in quotes, a number, or its type.
std::string StoredValueText(HKEY key, LPCWSTR entry) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return "?";
    }
    // The two spare bytes keep the buffer pointer non-null for an empty value; with a null pointer
    // the second query would only ask for the size again.
    std::vector<BYTE> data(size + 2, 0);
    if (RegQueryValueExW(key, entry, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) {
        return "?";
    }
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD value = 0;
        std::memcpy(&value, data.data(), sizeof value);
        return std::to_string(value);
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::u16string text;
        // Joins little-endian byte pairs up to the first zero unit. An odd last byte is ignored:
        // with a size of 5, only the pairs at 0 and 2 are read.
        for (DWORD i = 0; i + 1 < size; i += 2) {
            const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
            if (c == u'\0') {
                break;
            }
            text.push_back(c);
        }
        return Utf16ToUtf8(StoredTextForReport(text, true));
    }
    return "a value of type " + std::to_string(type) + " (" + std::to_string(size) + " bytes)";
}

// A value of another type than the program reads there (text where a number belongs, a file edited by hand)
// is taken as the default, which can change what the program does (a clock setting off): that is said once
// per setting and run, in the words an out-of-range setting is said in.
void ReportWrongType(const std::u16string& appKey, LPCWSTR section, HKEY key, LPCWSTR entry, bool wantNumber,
                     const std::string& used) {
    static std::mutex mutex;
    static std::set<std::u16string> reported;
    const std::u16string name = std::u16string(section) + u"\\" + entry;
    {
        // The lock covers only the set, so the registry read and the output below do not hold up
        // other threads. The application's path is part of the entry, so two applications with a
        // setting of the same name are each reported.
        std::lock_guard lock(mutex);
        if (!reported.insert(appKey + u"\\" + name).second) {
            return;
        }
    }
    const std::string line = "doliva: the setting " + Utf16ToUtf8(name) + " = " + StoredValueText(key, entry) +
                             (wantNumber ? " is not a number; " : " is not text; ") + used +
                             " is used instead\n";
    std::fputs(line.c_str(), stderr);
}

} // namespace

// The limit counts UTF-16 units: a text of 65 gives 64 units and the dots, 67 in all before any
// quotes.
std::u16string StoredTextForReport(std::u16string_view text, bool quoted) {
    constexpr size_t kShown = 64;
    std::u16string shown(text.substr(0, kShown));
    if (text.size() > kShown) {
        shown += u"...";
    }
    return quoted ? u"\"" + shown + u"\"" : shown;
}

CAppProfile::CAppProfile(std::u16string registryKey, std::u16string appName)
    : m_registryKey(std::move(registryKey)), m_appName(std::move(appName)) {}

// With registry key "R" and application "A" this gives Software\R\A; with no registry key it gives
// Software\A, without a doubled backslash.
std::u16string CAppProfile::AppKeyPath() const {
    std::u16string path = u"Software\\";
    if (!m_registryKey.empty()) {
        path += m_registryKey + u"\\";
    }
    return path + m_appName;
}

HKEY CAppProfile::GetAppRegistryKey() const {
    HKEY key = nullptr;
    LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, AppKeyPath().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    Result(rc);
    return rc == ERROR_SUCCESS ? key : nullptr;
}

HKEY CAppProfile::GetSectionKey(LPCWSTR lpszSection) const {
    if (!lpszSection) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HKEY app = GetAppRegistryKey();
    if (!app) {
        return nullptr;
    }
    // Closing the application's key on return does not affect the section's handle, which stays
    // valid by itself.
    KeyCloser closer{app};
    HKEY key = nullptr;
    LONG rc = RegCreateKeyExW(app, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                              nullptr, &key, nullptr);
    Result(rc);
    return rc == ERROR_SUCCESS ? key : nullptr;
}

// Opens the whole path in one step instead of going through GetAppRegistryKey, which would create
// the key merely because a setting was asked for.
HKEY CAppProfile::OpenSectionForRead(LPCWSTR lpszSection) const {
    if (!lpszSection) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HKEY key = nullptr;
    std::u16string path = AppKeyPath() + u"\\" + lpszSection;
    LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    Result(rc);
    return rc == ERROR_SUCCESS ? key : nullptr;
}

UINT CAppProfile::GetProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nDefault) const {
    HKEY key = OpenSectionForRead(lpszSection);
    if (!key) {
        return static_cast<UINT>(nDefault);
    }
    KeyCloser closer{key};
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    LONG rc = RegQueryValueExW(key, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    if (rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value) {
        return value;
    }
    // ERROR_MORE_DATA means the value does not fit in four bytes, so it cannot be a REG_DWORD. The
    // text "12" takes six bytes with its terminator and lands here that way; the text "1" takes
    // exactly four, is read successfully and is caught by its type.
    if (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
        ReportWrongType(AppKeyPath(), lpszSection, key, lpszEntry, true, std::to_string(nDefault));
    }
    Result(rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA ? ERROR_INVALID_DATA : rc);
    return static_cast<UINT>(nDefault);
}

std::u16string CAppProfile::GetProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry,
                                             LPCWSTR lpszDefault) const {
    std::u16string fallback = lpszDefault ? lpszDefault : u"";
    HKEY key = OpenSectionForRead(lpszSection);
    if (!key) {
        return fallback;
    }
    KeyCloser closer{key};
    DWORD type = 0;
    DWORD size = 0;
    std::u16string value;
    LONG rc = RegQueryValueExW(key, lpszEntry, nullptr, &type, nullptr, &size);
    // Another process may rewrite the value between asking its size and reading it.
    for (int attempt = 1; rc == ERROR_SUCCESS && type == REG_SZ; ++attempt) {
        // Rounds an odd byte count up to whole units: 6 bytes give 3 units, 7 give 4. When the
        // value has grown, the failed read leaves the new size in `size` for the next round; after
        // the fourth such read the loop gives up and the default is returned with ERROR_MORE_DATA.
        value.assign((size + 1) / 2, u'\0');
        size = static_cast<DWORD>(value.size() * sizeof(WCHAR));
        rc = RegQueryValueExW(key, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(value.data()), &size);
        if (rc != ERROR_MORE_DATA || attempt == 4) {
            break;
        }
        rc = ERROR_SUCCESS;
    }
    // REG_EXPAND_SZ counts as another type here and yields the default. A type that changed
    // between two reads also ends up here.
    if (rc != ERROR_SUCCESS || type != REG_SZ) {
        if (rc == ERROR_SUCCESS) {
            ReportWrongType(AppKeyPath(), lpszSection, key, lpszEntry, false,
                            "\"" + Utf16ToUtf8(fallback) + "\"");
        }
        Result(rc == ERROR_SUCCESS ? ERROR_INVALID_DATA : rc);
        return fallback;
    }
    // `size` now holds the bytes really read, which may be fewer than the buffer has room for.
    value.resize(size / 2);
    // The stored terminator (and any padding after the text) is not part of the string.
    size_t end = value.find(u'\0');
    if (end != value.npos) {
        value.resize(end);
    }
    return value;
}

// Asks for the type alone, without reading data. A missing section also gives REG_NONE.
DWORD CAppProfile::GetProfileValueType(LPCWSTR lpszSection, LPCWSTR lpszEntry) const {
    HKEY key = OpenSectionForRead(lpszSection);
    if (!key) {
        return REG_NONE;
    }
    KeyCloser closer{key};
    DWORD type = REG_NONE;
    return RegQueryValueExW(key, lpszEntry, nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS ? type : REG_NONE;
}

// The outputs are cleared before anything is opened, so a later failure leaves null and 0. Unlike
// the number and text readers, this one prints nothing about a wrong type; it only sets
// ERROR_INVALID_DATA.
BOOL CAppProfile::GetProfileBinary(LPCWSTR lpszSection, LPCWSTR lpszEntry, BYTE** ppData,
                                   UINT* pBytes) const {
    if (!ppData || !pBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *ppData = nullptr;
    *pBytes = 0;
    HKEY key = OpenSectionForRead(lpszSection);
    if (!key) {
        return FALSE;
    }
    KeyCloser closer{key};
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = RegQueryValueExW(key, lpszEntry, nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS || type != REG_BINARY) {
        return Result(rc == ERROR_SUCCESS ? ERROR_INVALID_DATA : rc);
    }
    // An empty value still gets a one-byte buffer, so success gives a non-null pointer with a
    // count of 0.
    auto* data = new BYTE[size ? size : 1];
    rc = RegQueryValueExW(key, lpszEntry, nullptr, &type, data, &size);
    // Checked again because the value may have changed since the first query. One that has grown
    // fails here without another try, and the buffer is freed because the caller never receives
    // it.
    if (rc != ERROR_SUCCESS || type != REG_BINARY) {
        delete[] data;
        return Result(rc == ERROR_SUCCESS ? ERROR_INVALID_DATA : rc);
    }
    *ppData = data;
    *pBytes = size;
    return TRUE;
}

BOOL CAppProfile::WriteProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nValue) const {
    HKEY key = GetSectionKey(lpszSection);
    if (!key) {
        return FALSE;
    }
    KeyCloser closer{key};
    // Keeps the bit pattern: -1 is stored as 0xFFFFFFFF, which GetProfileInt returns as a UINT
    // that converts back to -1.
    DWORD value = static_cast<DWORD>(nValue);
    return Result(
        RegSetValueExW(key, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value));
}

BOOL CAppProfile::WriteProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszValue) const {
    // Must come before the deletion below: RegDeleteTreeW with a null subkey empties the key it is
    // given, which here would be every section of the application.
    if (!lpszSection) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!lpszEntry) {
        HKEY app = GetAppRegistryKey();
        if (!app) {
            return FALSE;
        }
        KeyCloser closer{app};
        return Result(RegDeleteTreeW(app, lpszSection));
    }
    HKEY key = GetSectionKey(lpszSection);
    if (!key) {
        return FALSE;
    }
    KeyCloser closer{key};
    // The section has already been opened or created by now, so deleting an entry from a missing
    // section leaves an empty section behind and returns FALSE.
    if (!lpszValue) {
        return Result(RegDeleteValueW(key, lpszEntry));
    }
    std::u16string_view value(lpszValue);
    // The byte count includes the terminator: "ab" is stored as (2 + 1) * 2 = 6 bytes.
    return Result(RegSetValueExW(key, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR))));
}

BOOL CAppProfile::WriteProfileBinary(LPCWSTR lpszSection, LPCWSTR lpszEntry, const BYTE* pData,
                                     UINT nBytes) const {
    HKEY key = GetSectionKey(lpszSection);
    if (!key) {
        return FALSE;
    }
    KeyCloser closer{key};
    return Result(RegSetValueExW(key, lpszEntry, 0, REG_BINARY, pData, nBytes));
}
