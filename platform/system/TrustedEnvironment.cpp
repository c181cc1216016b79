#include "platform/system/TrustedEnvironment.h"

#include "platform/base/TrustedFolder.h"
#include "platform/system/SpawnProcess.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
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

// A time zone's file named by its path is read only when judged as the program's files are (TrustedFolder:
// a regular file of root's or the process's in folders nobody else may change, a FIFO refused without
// waiting), as `TZ=:/etc/localtime` is.
bool IsJudgedZoneFile(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string why;
    const TrustedFolder folder = TrustedFolder::Open(slash == 0 ? "/" : path.substr(0, slash), "TZ", &why);
    std::string leaf;
    const TrustedFolder landing =
        folder.IsOpen() ? folder.FollowFileLink(path.substr(slash + 1), &leaf, &why) : TrustedFolder();
    const int fd = landing.IsOpen() ? landing.OpenForReading(leaf, &why) : -1;
    if (fd >= 0) {
        close(fd);
    }
    return fd >= 0;
}

// A time zone's name (a rule such as "UTC0", or a zone such as "Europe/Zurich" in the system's zone folder),
// or the path of a zone file judged: the C library would read any file the caller named, a FIFO of hers too.
bool IsZoneName(std::string_view tz) {
    if (!tz.empty() && tz[0] == ':') {
        tz.remove_prefix(1);
    }
    if (!tz.empty() && tz[0] == '/') {
        return IsJudgedZoneFile(std::string(tz));
    }
    return !HasParentPart(tz);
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

// The entries by name, the first of two with one name only (the one the C library's getenv reads).
std::vector<Entry> EntriesByName(const std::vector<std::string>& entries) {
    std::vector<Entry> given;
    for (const std::string& entry : entries) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos || equals == 0) {
            continue;
        }
        Entry e{entry.substr(0, equals), entry.substr(equals + 1)};
        if (std::none_of(given.begin(), given.end(), [&](const Entry& g) { return g.name == e.name; })) {
            given.push_back(std::move(e));
        }
    }
    return given;
}

// A value kept as it is when it is a name (or `alsoKept`); else said.
std::optional<std::string> NameKept(const Entry& e, bool isName, const char* what, std::vector<std::string>* said,
                                    const char* alsoKept = "") {
    if (isName) {
        return e.value;
    }
    said->push_back(e.value + " (from " + e.name + ") is not used: " + what + " is named, not a path" + alsoKept);
    return std::nullopt;
}

// A folder variable's value kept: its own when judged; for a refused HOME the account's own.
std::optional<std::string> FolderValueKept(const Entry& e, std::vector<std::string>* said) {
    if (FolderKept(e.name, e.value, said)) {
        return e.value;
    }
    // A refused home gives way to the account's own: the program and its libraries keep their files there,
    // as under `sudo`.
    if (e.name != "HOME" || e.value.empty()) {
        return std::nullopt;
    }
    std::string home = AccountHome();
    if (home.empty()) {
        return std::nullopt;
    }
    said->push_back("HOME is " + home + ", the account's own, instead");
    return home;
}

// What a process with more rights keeps of one variable; nullopt for nothing.
std::optional<std::string> ValueKept(const Entry& e, bool inService, std::vector<std::string>* said) {
    if (e.name == "DISPLAY" || IsOneOf(kOwnVariables, e.name) || IsPortVariable(e.name)) {
        return e.value;
    }
    if (IsOneOf(kLocaleVariables, e.name)) {
        return NameKept(e, IsLocaleName(e.value), "a locale", said);
    }
    if (e.name == "TZ") {
        return NameKept(e, IsZoneName(e.value), "a time zone", said,
                        ", or a zone file nobody else may change");
    }
    if (e.name == "XAUTHORITY") {
        std::string held = HeldAuthorityFile(e.value, said);
        return held.empty() ? std::nullopt : std::optional<std::string>(std::move(held));
    }
    if (IsOneOf(kFolderVariables, e.name)) {
        return FolderValueKept(e, said);
    }
    if (e.name == "NOTIFY_SOCKET" && inService) {
        return e.value;
    }
    if (e.name == "STATE_DIRECTORY" && inService && StateFoldersKept(e.value, said)) {
        return e.value;
    }
    return std::nullopt;
}

// The sound server's client library reads its configuration from the user's folders, and one there may have
// it start a program of the user's choice when no server answers (autospawn), and wait for that program. It
// reads the program's own instead, held in memory and named through this process's descriptor.
void HandTheSoundLibraryItsConfiguration() {
    static constexpr char kConfiguration[] = "autospawn = no\n";
    constexpr ssize_t kSize = sizeof kConfiguration - 1;
    const int fd = memfd_create("doliva-sound-client.conf", MFD_CLOEXEC);
    if (fd >= 0 && write(fd, kConfiguration, kSize) == kSize) {
        setenv("PULSE_CLIENTCONFIG", ("/proc/self/fd/" + std::to_string(fd)).c_str(), 1);
    } else {
        if (fd >= 0) {
            close(fd);
        }
        // Nothing read then: the library's defaults, whose program to start is the system's own.
        setenv("PULSE_CLIENTCONFIG", "/dev/null", 1);
    }
    // Another program finds its own configuration.
    system_detail::KeepFromStartedPrograms("PULSE_CLIENTCONFIG");
}

} // namespace

std::vector<std::string> TrustedEnvironmentEntries(const std::vector<std::string>& entries,
                                                   std::vector<std::string>* said) {
    const std::vector<Entry> given = EntriesByName(entries);
    const auto notify =
        std::find_if(given.begin(), given.end(), [](const Entry& e) { return e.name == "NOTIFY_SOCKET"; });
    const bool inService = notify != given.end() && IsManagerSocket(notify->value, said);
    std::vector<std::string> kept;
    for (const Entry& e : given) {
        if (const std::optional<std::string> value = ValueKept(e, inService, said)) {
            kept.push_back(e.name + "=" + *value);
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
    HandTheSoundLibraryItsConfiguration();
    for (const std::string& sentence : said) {
        std::fprintf(stderr, "doliva: %s\n", sentence.c_str());
    }
}
