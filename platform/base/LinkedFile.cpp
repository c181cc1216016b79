/*
 * Follows a path's symbolic links by hand, one at a time, so that each link's owner can be checked
 * before its target is used. One walk serves the plain lookup, the check before reading and the
 * check before writing; the last also examines the folder at the end of the walk.
 */
#include "platform/base/LinkedFile.h"

#include "platform/base/OtherWriters.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// LinkedFilePath; with `checkOwners`, stopping at a link that belongs to neither root nor this process's
// user.
std::string FollowLinks(const std::string& path, bool checkOwners, std::string* strangerLink) {
    std::string current = path;
    // The limit of 40 links ends a loop, which would otherwise never finish.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        if (checkOwners && st.st_uid != 0 && st.st_uid != geteuid()) {
            *strangerLink = current + " is a link that belongs to " + OtherWriterUser(st.st_uid) +
                            ", who could point it anywhere";
            return std::string();
        }
        std::string target(4096, '\0');
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        // readlink does not report truncation, so a completely filled buffer counts as unreadable
        // and the walk stops at the link itself.
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) {
            return current;
        }
        target.resize(static_cast<size_t>(n));
        // A relative target counts from the link's folder: "/a/b/x" pointing to "../y" becomes
        // "/a/b/../y".
        if (target[0] != '/') {
            const size_t slash = current.find_last_of('/');
            target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
        }
        current = target;
    }
    return std::string();
}

// Gives "." for "x", "/" for "/x" and "/a" for "/a/x".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

} // namespace

std::string LinkedFilePath(const std::string& path) {
    return FollowLinks(path, false, nullptr);
}

std::string ForeignLinkProblem(const std::string& path) {
    std::string stranger;
    FollowLinks(path, true, &stranger);
    return stranger;
}

std::string SafeWriteTarget(const std::string& path, std::string* why) {
    std::string stranger;
    const std::string target = FollowLinks(path, true, &stranger);
    // An empty target without a stranger means the links ran out of hops, hence ELOOP.
    if (target.empty()) {
        *why = stranger.empty() ? path + ": " + std::strerror(ELOOP) : stranger;
        return std::string();
    }
    // A folder that is not there leaves the write to fail on its own, with its own reason.
    struct stat folder;
    if (stat(FolderOf(target).c_str(), &folder) != 0) {
        return target;
    }
    if (std::string problem = OtherWritersProblem(FolderOf(target), "the folder "); !problem.empty()) {
        *why = problem + ", so nothing is written there";
        return std::string();
    }
    return target;
}
