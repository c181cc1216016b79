/*
 * Records which folders of a path are missing before a step runs, and afterwards removes those
 * that are empty, working from the innermost outwards.
 */
#include "platform/base/FoldersMade.h"

#include "platform/base/TrustedFolder.h"

#include <cerrno>

#include <sys/stat.h>

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

FoldersMade::FoldersMade(const std::string& path) {
    // Climbs from the full path. If only "/a" exists, "/a/b/c/" notes "/a/b" and "/a/b/c".
    for (std::string at = WithoutTrailingSlashes(path); !at.empty() && at != "/";) {
        struct stat st {};
        // lstat does not follow links, so a dangling link counts as present. Errors other than
        // ENOENT also end the climb.
        if (lstat(at.c_str(), &st) == 0 || errno != ENOENT) {
            break;
        }
        m_missing.insert(m_missing.begin(), at);
        const std::size_t slash = at.find_last_of('/');
        at = slash == std::string::npos ? std::string() : WithoutTrailingSlashes(at.substr(0, slash + 1));
    }
}

void FoldersMade::RemoveThoseLeftEmpty() const {
    for (auto folder = m_missing.rbegin(); folder != m_missing.rend(); ++folder) {
        const std::size_t slash = folder->find_last_of('/');
        const std::string above = slash == std::string::npos ? "." : slash == 0 ? "/" : folder->substr(0, slash);
        std::string why;
        const TrustedFolder parent = TrustedFolder::Open(above, "", &why);
        // ENOENT means the folder was never made, so the loop goes on outwards.
        if (!parent.IsOpen() ||
            (!parent.RemoveEmptyFolder(folder->substr(slash + 1)) && errno != ENOENT)) {
            return;
        }
    }
}
