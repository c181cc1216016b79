// The application profile: per-user settings in HKEY_CURRENT_USER\Software\<registry key>\<application>, one
// subkey per section (HKEY_CURRENT_USER\Software\<application> when no registry key is set). The
// framework's application class wraps it. Failures answer the default or FALSE and set the last error.
#pragma once

#include "platform/registry/Registry.h"

#include <string>

// A stored text as a report shows it: whole up to 64 characters, else its first 64 and "...", so that a
// value of a megabyte makes no line of a megabyte; in quotes when `quoted`, which shows an empty one too.
std::u16string StoredTextForReport(std::u16string_view text, bool quoted);

class CAppProfile {
public:
    CAppProfile(std::u16string registryKey, std::u16string appName);

    const std::u16string& RegistryKey() const { return m_registryKey; }
    const std::u16string& AppName() const { return m_appName; }
    void SetRegistryKey(std::u16string registryKey) { m_registryKey = std::move(registryKey); }
    void SetAppName(std::u16string appName) { m_appName = std::move(appName); }

    // Open (creating them when needed) the application's key and a section's key; the caller closes them.
    // Null on failure.
    HKEY GetAppRegistryKey() const;
    HKEY GetSectionKey(LPCWSTR lpszSection) const;

    // A REG_DWORD entry; a missing entry or one of another type answers nDefault. An entry of another type
    // (text where a number belongs) is said on standard error, once per setting and process.
    UINT GetProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nDefault) const;
    // A REG_SZ entry; otherwise the default (empty when that is null). An entry of another type is said as
    // GetProfileInt says one.
    std::u16string GetProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry,
                                    LPCWSTR lpszDefault = nullptr) const;
    // The entry's type (REG_DWORD, REG_SZ, ...); REG_NONE when there is no such entry.
    DWORD GetProfileValueType(LPCWSTR lpszSection, LPCWSTR lpszEntry) const;
    // A REG_BINARY entry into a new[] buffer the caller deletes; FALSE (and null, 0) when there is none.
    BOOL GetProfileBinary(LPCWSTR lpszSection, LPCWSTR lpszEntry, BYTE** ppData, UINT* pBytes) const;

    BOOL WriteProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nValue) const;
    // A null entry deletes the whole section with everything below it; a null value deletes the entry.
    BOOL WriteProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszValue) const;
    BOOL WriteProfileBinary(LPCWSTR lpszSection, LPCWSTR lpszEntry, const BYTE* pData, UINT nBytes) const;

private:
    std::u16string AppKeyPath() const;
    // Opens an existing section for reading; null when it is missing.
    HKEY OpenSectionForRead(LPCWSTR lpszSection) const;

    std::u16string m_registryKey;
    std::u16string m_appName;
};
