#include "platform/system/TrustedEnvironment.h"

#include "platform/base/TrustedFolder.h"
#include "platform/system/SpawnProcess.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::array<std::string_view, 15> kLocaleVariables{
    "LANG",       "LANGUAGE",       "LC_ALL",         "LC_CTYPE",       "LC_NUMERIC",
    "LC_TIME",    "LC_COLLATE",     "LC_MONETARY",    "LC_MESSAGES",    "LC_PAPER",
    "LC_NAME",    "LC_ADDRESS",     "LC_TELEPHONE",   "LC_MEASUREMENT", "LC_IDENTIFICATION"};

// The program's own variables: no library reads them, and each path among them is judged where it is used,
// through TrustedFolder (the settings folder, the clock file, the unit folder; a port is opened without
// blocking), where a refusal is said with what it stops.
constexpr std::array<std::string_view, 7> kOwnVariables{
    "DOLIVA_DISPLAY", "DOLIVA_SCHEDULING", "DOLIVA_CLOCK", "DOLIVA_CLOCK_FILE", "DOLIVA_TICK_DELAY_MS",
    "DOLIVA_UNIT_DIR", "DOLIVA_CONFIG_DIR"};

// The folders both the program and its libraries keep files in: one refused is left out, so that neither
// follows it (the defaults under the account's own home stand instead).
constexpr std::array<std::string_view, 6> kFolderVariables{
    "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};

template <std::size_t N>
bool IsOneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsPortVariable(std::string_view name) {
    constexpr std::string_view lead = "DOLIVA_COM";
    if (name.substr(0, lead.size()) != lead || name.size() == lead.size()) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(lead.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

bool HasParentPart(std::string_view value) {
    std::size_t at = 0;
    while (at <= value.size()) {
        const std::size_t slash = std::min(value.find('/', at), value.size());
        if (value.substr(at, slash - at) == "..") {
            return true;
        }
        at = slash + 1;
    }
    return false;
}

// A time zone's name (a rule such as "UTC0", or a zone such as "Europe/Zurich" in the system's zone folder),
// never a file's path: the C library would read any file the caller named, a FIFO of hers too.
bool IsZoneName(std::string_view tz) {
    if (!tz.empty() && tz[0] == ':') {
        tz.remove_prefix(1);
    }
    return (tz.empty() || tz[0] != '/') && !HasParentPart(tz);
}

// A locale's name: the C library and Xlib take one with a slash as a path.
bool IsLocaleName(std::string_view value) {
    return value.find('/') == std::string_view::npos && value != "." && value != "..";
}

struct Entry {
    std::string name;
    std::string value;
};

// Whether the folder `value` of `name` may be kept: judged part by part (TrustedFolder); one that is missing
// is kept for the parts it has, which were judged (the program judges the rest as it makes them).
bool FolderKept(const std::string& name, const std::string& value, std::vector<std::string>* said) {
    if (value.empty()) {
        return false;
    }
    if (value[0] != '/') {
        said->push_back(value + " (from " + name + ") is not used: it is not an absolute path");
        return false;
    }
    std::string why;
    errno = 0;
    const TrustedFolder folder = TrustedFolder::Open(value, name, &why);
    if (folder.IsOpen() || errno == ENOENT) {
        return true;
    }
    said->push_back(why);
    return false;
}

// The home of the account the process runs as, from the system's account list (not the caller's word);
// empty when it has none, or none judged.
std::string AccountHome() {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/') {
        return std::string();
    }
    std::vector<std::string> unsaid;
    return FolderKept("HOME", found->pw_dir, &unsaid) ? std::string(found->pw_dir) : std::string();
}

// XAUTHORITY as a regular file held open for good and named through this process's descriptor: Xlib opens
// it while the display opens, when a FIFO or a file swapped in meanwhile would hang or mislead it. With root's
// rights, a file of root's own is not taken on the caller's word (it could hold the cookies of another
// display; root's own is read from its home anyway).
std::string HeldAuthorityFile(const std::string& path, std::vector<std::string>* said) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::string();
    }
    struct stat st {};
    std::string refusal;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        refusal = "it is not a regular file";
    } else if (geteuid() == 0 && st.st_uid == 0) {
        refusal = "it is root's, and the caller named it";
    }
    if (!refusal.empty()) {
        close(fd);
        said->push_back(path + " (from XAUTHORITY) is not used: " + refusal);
        return std::string();
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return "/proc/self/fd/" + std::to_string(fd);
}

// The service manager's socket: one that only root, or this process's own user, could have made, in a
// folder judged. Anyone may bind an abstract socket ("@...").
bool IsManagerSocket(const std::string& path, std::vector<std::string>* said) {
    if (path.empty() || path[0] != '/') {
        said->push_back(path + " (from NOTIFY_SOCKET) is not used: it is no socket's path");
        return false;
    }
    const std::size_t slash = path.find_last_of('/');
    std::string why;
    const TrustedFolder folder = TrustedFolder::Open(slash == 0 ? "/" : path.substr(0, slash), "NOTIFY_SOCKET", &why);
    if (!folder.IsOpen()) {
        said->push_back(why.empty() ? path + " (from NOTIFY_SOCKET) is not used: its folder cannot be opened" : why);
        return false;
    }
    struct stat st {};
    if (!folder.Stat(path.substr(slash + 1), &st) || !S_ISSOCK(st.st_mode) ||
        (st.st_uid != 0 && st.st_uid != geteuid())) {
        said->push_back(path + " (from NOTIFY_SOCKET) is not used: it is not a socket of root's");
        return false;
    }
    return true;
}

// STATE_DIRECTORY: systemd may name several folders, colon-separated; each is judged.
bool StateFoldersKept(const std::string& value, std::vector<std::string>* said) {
    std::size_t at = 0;
    while (at <= value.size()) {
        const std::size_t colon = std::min(value.find(':', at), value.size());
        if (!FolderKept("STATE_DIRECTORY", value.substr(at, colon - at), said)) {
            return false;
        }
        at = colon + 1;
    }
    return !value.empty();
}

} // namespace

std::vector<std::string> TrustedEnvironmentEntries(const std::vector<std::string>& entries,
                                                   std::vector<std::string>* said) {
    std::vector<Entry> given;
    for (const std::string& entry : entries) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos || equals == 0) {
            continue;
        }
        Entry e{entry.substr(0, equals), entry.substr(equals + 1)};
        // The C library's getenv takes the first of two entries with one name.
        if (std::none_of(given.begin(), given.end(), [&](const Entry& g) { return g.name == e.name; })) {
            given.push_back(std::move(e));
        }
    }
    const auto valueOf = [&given](std::string_view name) -> const std::string* {
        const auto found = std::find_if(given.begin(), given.end(), [&](const Entry& e) { return e.name == name; });
        return found == given.end() ? nullptr : &found->value;
    };
    const std::string* notify = valueOf("NOTIFY_SOCKET");
    const bool inService = notify && IsManagerSocket(*notify, said);

    std::vector<std::string> kept;
    for (const Entry& e : given) {
        const std::string& name = e.name;
        const std::string& value = e.value;
        bool keep = false;
        std::string keptValue = value;
        if (name == "DISPLAY" || IsOneOf(kOwnVariables, name) || IsPortVariable(name)) {
            keep = true;
        } else if (IsOneOf(kLocaleVariables, name)) {
            keep = IsLocaleName(value);
            if (!keep) {
                said->push_back(value + " (from " + name + ") is not used: a locale is named, not a path");
            }
        } else if (name == "TZ") {
            keep = IsZoneName(value);
            if (!keep) {
                said->push_back(value + " (from TZ) is not used: a time zone is named, not a path");
            }
        } else if (name == "XAUTHORITY") {
            keptValue = HeldAuthorityFile(value, said);
            keep = !keptValue.empty();
        } else if (IsOneOf(kFolderVariables, name)) {
            keep = FolderKept(name, value, said);
            // A refused home gives way to the account's own: the program and its libraries keep their files
            // there, as under `sudo`.
            if (!keep && name == "HOME" && !value.empty()) {
                keptValue = AccountHome();
                keep = !keptValue.empty();
                if (keep) {
                    said->push_back("HOME is " + keptValue + ", the account's own, instead");
                }
            }
        } else if (name == "NOTIFY_SOCKET") {
            keep = inService;
        } else if (name == "STATE_DIRECTORY") {
            keep = inService && StateFoldersKept(value, said);
        }
        if (keep) {
            kept.push_back(name + "=" + keptValue);
        }
    }
    kept.push_back(std::string("PATH=") + kTrustedSearchPath);
    return kept;
}

void KeepOnlyTrustedEnvironment() {
    if (!ProcessHasMoreRights()) {
        return;
    }
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        entries.emplace_back(*entry);
    }
    std::vector<std::string> said;
    const std::vector<std::string> kept = TrustedEnvironmentEntries(entries, &said);
    clearenv();
    for (const std::string& entry : kept) {
        const std::size_t equals = entry.find('=');
        setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
        if (entry.compare(0, equals + 1, "XAUTHORITY=") == 0) {
            // The descriptor is this process's: a program it starts finds the cookie in its home.
            system_detail::KeepFromStartedPrograms("XAUTHORITY");
        }
    }
    for (const std::string& sentence : said) {
        std::fprintf(stderr, "doliva: %s\n", sentence.c_str());
    }
}
