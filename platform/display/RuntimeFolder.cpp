#include "platform/display/RuntimeFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// "alice (uid 1000)", or "uid 1000" for an id with no account.
std::string OwnerName(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(4096);
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        return std::string(found->pw_name) + " (uid " + std::to_string(uid) + ")";
    }
    return "uid " + std::to_string(uid);
}

int OpenFolder(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

struct NamedFolder {
    std::string path;
    const char* variable = nullptr;
};

// Where the runtime directory goes without a session's: the folder the user chose for temporary files, else
// the user's cache folder; never /tmp by default, where anyone could make it first (and, run as root, a
// folder every user may write is no place for root's files).
NamedFolder FallbackRuntimeFolder() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp == '/') {
        return {tmp, "TMPDIR"};
    }
    NamedFolder cache;
    if (const char* chosen = std::getenv("XDG_CACHE_HOME"); chosen && *chosen == '/') {
        cache = {chosen, "XDG_CACHE_HOME"};
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        cache = {std::string(home) + "/.cache", "HOME"};
    }
    if (!cache.path.empty()) {
        mkdir(cache.path.c_str(), 0700); // a fresh home has none yet; what is wrong shows when it is opened
    }
    return cache;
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
    std::shared_ptr<const RuntimeFolder> base;
    std::string variable = "XDG_RUNTIME_DIR";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const int fd = OpenFolder(runtime);
        if (fd >= 0) {
            base = std::make_shared<const RuntimeFolder>(fd, runtime);
        } else if (errno != ENOENT && errno != ENOTDIR) { // one named but missing (a session that is gone) counts as none
            Say(problem, std::string("the runtime directory ") + runtime + " (XDG_RUNTIME_DIR) cannot be opened (" +
                             std::strerror(errno) + ")");
            return nullptr;
        }
    }
    if (!base) {
        const NamedFolder fallback = FallbackRuntimeFolder();
        if (fallback.path.empty()) {
            Say(problem, "no runtime directory can be chosen: XDG_RUNTIME_DIR names none, and there is no home "
                         "folder");
            return nullptr;
        }
        variable = fallback.variable;
        const int fd = OpenFolder(fallback.path);
        if (fd < 0) {
            Say(problem, "the folder " + fallback.path + " (" + variable + ") cannot be opened (" +
                             std::strerror(errno) + ")");
            return nullptr;
        }
        const RuntimeFolder folder(fd, fallback.path);
        base = OpenPrivate(folder.Fd(), folder.Path(), "doliva-runtime-" + std::to_string(uid), uid, variable,
                           problem);
        if (!base) {
            return nullptr;
        }
    }
    auto scope = OpenPrivate(base->Fd(), base->Path(), ScopeName(), uid, variable, problem);
    if (scope) {
        Say(problem, "");
    }
    return scope;
}
