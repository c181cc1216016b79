/*
 * Forwards each profile read and write to the one installed CAppProfile, looked up afresh on every
 * call, so a change through SetAppProfile takes effect with the next access.
 */
#include "receiver/AppProfileAccess.h"

namespace {

// A function static, so the pointer is already null for callers that run during static
// initialisation.
CAppProfile*& Installed() {
    static CAppProfile* profile = nullptr;
    return profile;
}

} // namespace

CAppProfile& AppProfile() {
    static CAppProfile fallback(u"Halvorn", u"Doliva");
    CAppProfile* profile = Installed();
    return profile ? *profile : fallback;
}

void SetAppProfile(CAppProfile* profile) {
    // The pointer alone is kept, so the profile must outlive its installation.
    Installed() = profile;
}

CString AppGetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultText) {
    return CString(AppProfile().GetProfileString(section, entry, defaultText));
}

int AppGetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
    return static_cast<int>(AppProfile().GetProfileInt(section, entry, defaultValue));
}

DWORD AppGetProfileType(LPCTSTR section, LPCTSTR entry) {
    return AppProfile().GetProfileValueType(section, entry);
}

BOOL AppWriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    return AppProfile().WriteProfileString(section, entry, value);
}

BOOL AppWriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    return AppProfile().WriteProfileInt(section, entry, value);
}
