/*
 * Chooses the folder and the path for the program's files from a snapshot of the environment and
 * the executable's location. CurrentProgramPlaces takes the snapshot; the other functions work
 * from the ProgramPlaces they are given and from the file system, so a caller can pass places of
 * its own. An empty path means "not given" throughout, also in a result, and has to be tested
 * before a name is appended. The folder functions only look; DocumentFileIn alone may lead to a
 * folder being made.
 */
#include "app/ProgramDataFolder.h"

#include "platform/base/CodePage.h"
#include "platform/base/TrustedFolder.h"
#include "platform/framework/ModulePath.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A variable set to an empty value counts as unset.
fs::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? fs::path(value) : fs::path();
}

bool WritableFolder(const fs::path& folder) {
    return !folder.empty() && ::access(folder.c_str(), W_OK) == 0;
}

} // namespace

ProgramPlaces CurrentProgramPlaces() {
    ProgramPlaces places;
    places.configDir = FromEnvironment("DOLIVA_CONFIG_DIR");
    places.dataHome = FromEnvironment("XDG_DATA_HOME");
    places.home = FromEnvironment("HOME");
    // systemd may give several folders, colon-separated: the first is the service's own.
    const std::string state = FromEnvironment("STATE_DIRECTORY").string();
    // "/var/lib/a:/var/lib/b" gives "/var/lib/a"; without a colon find returns npos and the whole
    // text is kept.
    places.stateDir = state.substr(0, state.find(':'));
    TCHAR module[4096];
    // When this fails programDir stays empty, which the functions below test for.
    if (::GetModuleFileNameW(nullptr, module, 4096)) {
        places.programDir = fs::path(Utf16ToUtf8(module)).parent_path();
    }
    return places;
}

bool IsBuildTreeFolder(const fs::path& programDir) {
    std::error_code ec;
    // With the error code, exists reports a folder it cannot look into as "not there" instead of
    // throwing.
    return !programDir.empty() && (fs::exists(programDir / "CMakeCache.txt", ec) ||
                                   fs::exists(programDir.parent_path() / "CMakeCache.txt", ec));
}

fs::path UserDataFolder(const ProgramPlaces& places) {
    if (!places.dataHome.empty()) {
        return places.dataHome / "doliva";
    }
    if (!places.home.empty()) {
        return places.home / ".local" / "share" / "doliva";
    }
    // Never a shared folder such as /tmp: another user could put a link there for a root run to write
    // through.
    return places.stateDir;
}

fs::path ProgramDataFolder(const ProgramPlaces& places) {
    if (!places.configDir.empty()) {
        return places.configDir;
    }
    // Both conditions count: a build tree that cannot be written falls through to the user's data
    // folder.
    if (IsBuildTreeFolder(places.programDir) && WritableFolder(places.programDir)) {
        return places.programDir;
    }
    return UserDataFolder(places);
}

std::string FolderNamedBy(const ProgramPlaces& places, const fs::path& folder) {
    const auto within = [&folder](const fs::path& base) {
        if (base.empty()) {
            return false;
        }
        // Compares whole path components, so "/srv/ab" does not contain "/srv/abc". The base
        // contains the folder when its components run out first or together.
        const auto [end, at] = std::mismatch(base.begin(), base.end(), folder.begin(), folder.end());
        return end == base.end();
    };
    // The order decides between nested folders: the data home often lies below HOME, so HOME is
    // asked last.
    if (within(places.configDir)) {
        return "DOLIVA_CONFIG_DIR";
    }
    if (within(places.dataHome)) {
        return "XDG_DATA_HOME";
    }
    if (within(places.stateDir)) {
        return "STATE_DIRECTORY";
    }
    if (within(places.home)) {
        return "HOME";
    }
    return std::string();
}

fs::path DocumentFileIn(const ProgramPlaces& places, const std::string& name) {
    if (!places.configDir.empty()) {
        return places.configDir / name;
    }
    std::error_code ec;
    const fs::path beside = places.programDir / name;
    if (!places.programDir.empty() && fs::exists(beside, ec)) {
        return beside;
    }
    // Looked up even where a new file would go beside the program: from a build tree, a file
    // already in the user's data folder is used before a new one is started.
    const fs::path dataFolder = UserDataFolder(places);
    if (!dataFolder.empty() && fs::exists(dataFolder / name, ec)) {
        return dataFolder / name;
    }
    const fs::path folder = ProgramDataFolder(places);
    if (folder.empty()) {
        return {};
    }
    // Made only below folders that pass judgement; one that does not is refused when the file is opened.
    std::string refused;
    TrustedFolder::Open(folder.string(), FolderNamedBy(places, folder), &refused, 0700);
    return folder / name;
}
