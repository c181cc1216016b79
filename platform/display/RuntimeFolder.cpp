#include "platform/display/RuntimeFolder.h"

#include "platform/base/OtherWriters.h"
#include "platform/base/TrustedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// "alice (uid 1000)", or "uid 1000" for an id with no account.
std::string OwnerName(uid_t uid) {
    const std::string name = AccountName(uid);
    return name.empty() ? "uid " + std::to_string(uid) : name + " (uid " + std::to_string(uid) + ")";
}

struct NamedFolder {
    std::string path;
    const char* variable = nullptr;
    mode_t createMode = 0; // parts that are missing are made so (the cache folder of a fresh home)
};

// Whether XDG_RUNTIME_DIR names a folder: one named but missing (a session that is gone) counts as none.
// Only the choice is made by the name; what is chosen is then judged and used as opened.
bool NamesAFolder(const char* path) {
    struct stat st {};
    if (stat(path, &st) != 0) {
        return errno != ENOENT && errno != ENOTDIR;
    }
    return S_ISDIR(st.st_mode);
}

// Where the runtime directory goes without a session's: the folder the user chose for temporary files, else
// the user's cache folder; never /tmp by default, where anyone could make it first (and, run as root, a
// folder every user may write is no place for root's files).
NamedFolder FallbackRuntimeFolder() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp == '/') {
        return {tmp, "TMPDIR"};
    }
    if (const char* chosen = std::getenv("XDG_CACHE_HOME"); chosen && *chosen == '/') {
        return {chosen, "XDG_CACHE_HOME", 0700};
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return {std::string(home) + "/.cache", "HOME", 0700};
    }
    return {};
}

// "doliva", or "doliva-<hash>" when DOLIVA_CONFIG_DIR is set, so that each settings directory has its own.
std::string ScopeName() {
    std::string name = "doliva";
    if (const char* config = std::getenv("DOLIVA_CONFIG_DIR"); config && *config) {
        // The directory itself, however it is written (relative, with a trailing slash, through a link):
        // two copies on the same settings are to find each other.
        char* resolved = realpath(config, nullptr);
        const std::string settings = resolved ? resolved : config;
        std::free(resolved);
        std::uint64_t h = 1469598103934665603ull; // FNV-1a
        for (const char* c = settings.c_str(); *c; ++c) {
            h ^= static_cast<unsigned char>(*c);
            h *= 1099511628211ull;
        }
        char hex[32];
        std::snprintf(hex, sizeof hex, "-%llx", static_cast<unsigned long long>(h));
        name += hex;
    }
    return name;
}

void Say(std::string* problem, const std::string& text) {
    if (problem) {
        *problem = text;
    }
}

} // namespace

RuntimeFolder::~RuntimeFolder() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

std::string RuntimeFolder::SocketAddress(const std::string& name) const {
    return "/proc/self/fd/" + std::to_string(m_fd) + "/" + name;
}

std::shared_ptr<const RuntimeFolder> RuntimeFolder::OpenPrivate(int parent, const std::string& parentPath,
                                                                const std::string& name, uid_t owner,
                                                                const std::string& variable,
                                                                std::string* problem) {
    const std::string path = parentPath + "/" + name;
    const std::string where = "the runtime directory " + path + " (under " + variable + ")";
    const std::string must = "; it must be a directory of your own that others cannot enter";
    if (mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) {
        Say(problem, where + " cannot be created (" + std::strerror(errno) + ")");
        return nullptr;
    }
    const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        const int err = errno;
        // Only to say what is there: nothing is used by its name again.
        if (fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            Say(problem, where + " cannot be opened (" + std::strerror(err) + ")");
        } else if (S_ISLNK(st.st_mode)) {
            Say(problem, where + " is a symbolic link, owned by " + OwnerName(st.st_uid) + must);
        } else {
            Say(problem, where + " is not a directory but a file owned by " + OwnerName(st.st_uid) + must);
        }
        return nullptr;
    }
    auto folder = std::make_shared<const RuntimeFolder>(fd, path);
    if (fstat(fd, &st) != 0) {
        Say(problem, where + " cannot be read (" + std::strerror(errno) + ")");
        return nullptr;
    }
    if (st.st_uid != owner) {
        Say(problem, where + " belongs to another user, " + OwnerName(st.st_uid) + must);
        return nullptr;
    }
    if (st.st_mode & 077) {
        char mode[16];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        Say(problem, where + " can be reached by other users (mode " + mode + ", owner " +
                         OwnerName(st.st_uid) + ")" + must);
        return nullptr;
    }
    return folder;
}

std::shared_ptr<const RuntimeFolder> RuntimeFolder::Open(std::string* problem) {
    const uid_t uid = geteuid();
    // The folder the runtime directory goes in, walked to and judged as a process with more rights than its
    // user's must (TrustedFolder.h), then used as opened.
    std::string why;
    NamedFolder named;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && NamesAFolder(runtime)) {
        named = {runtime, "XDG_RUNTIME_DIR"};
    } else {
        named = FallbackRuntimeFolder();
    }
    if (named.path.empty()) {
        Say(problem, "no runtime directory can be chosen, as XDG_RUNTIME_DIR names none and there is no home "
                     "folder");
        return nullptr;
    }
    const TrustedFolder base = TrustedFolder::Open(named.path, named.variable, &why, named.createMode);
    if (!base.IsOpen()) {
        Say(problem, why);
        return nullptr;
    }
    std::shared_ptr<const RuntimeFolder> own; // doliva-runtime-<uid>, in a folder that is not the session's
    if (std::string(named.variable) != "XDG_RUNTIME_DIR") {
        own = OpenPrivate(base.Fd(), base.Path(), "doliva-runtime-" + std::to_string(uid), uid, named.variable,
                          problem);
        if (!own) {
            return nullptr;
        }
    }
    auto scope = own ? OpenPrivate(own->Fd(), own->Path(), ScopeName(), uid, named.variable, problem)
                     : OpenPrivate(base.Fd(), base.Path(), ScopeName(), uid, named.variable, problem);
    if (scope) {
        Say(problem, "");
    }
    return scope;
}
