/*
 * Finds out who else could change a path by resolving its links and then examining the file and
 * each folder above it up to the root. At each step the owner is judged first, then the mode, then
 * the access control list, and the first problem found is returned as a sentence. An empty string
 * means no problem, so failures to resolve or examine a path are also returned as text.
 */
#include "platform/base/OtherWriters.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

std::string AccountName(uid_t uid) {
    struct passwd pw;
    struct passwd* found = nullptr;
    // The strings that pw points to live in this buffer, so the name is copied into the result
    // before it goes away. An entry too large for it makes the lookup fail, and the name is then
    // empty.
    std::vector<char> buf(16384);
    if (getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name) {
        return found->pw_name;
    }
    return std::string();
}

std::string OtherWriterUser(uid_t uid) {
    const std::string name = AccountName(uid);
    return "user " + (name.empty() ? std::to_string(uid) : name);
}

namespace {

std::string OtherWriterGroup(gid_t gid) {
    struct group gr;
    struct group* found = nullptr;
    std::vector<char> buf(16384);
    if (getgrgid_r(gid, &gr, buf.data(), buf.size(), &found) == 0 && found && found->gr_name) {
        return std::string("group ") + found->gr_name;
    }
    return "group " + std::to_string(gid);
}

// The kernel's form of an access control list ("system.posix_acl_access"): a version word, then entries of
// a tag, the permission bits and a user or group id.
constexpr std::uint32_t kAclVersion = 2;
// Tags are compared as whole values and permissions as bits; kAclUser and kAclWrite are both 0x02
// but belong to different fields.
constexpr std::uint16_t kAclUser = 0x02;
constexpr std::uint16_t kAclGroupObj = 0x04;
constexpr std::uint16_t kAclGroup = 0x08;
constexpr std::uint16_t kAclMask = 0x10;
constexpr std::uint16_t kAclWrite = 0x02;

// Eight bytes per entry: the tag at 0, the permissions at 2, the id at 4. The id matters only for
// named users and groups.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t perm;
    std::uint32_t id;
};

// The entries of the file's list; none when it has none beyond its mode (or it cannot be read: a file
// system without lists grants by mode alone).
std::vector<AclEntry> AccessControlList(const std::string& path) {
    std::vector<AclEntry> entries;
    char buf[4096];
    const ssize_t n = getxattr(path.c_str(), "system.posix_acl_access", buf, sizeof buf);
    // These errors mean there is no list to read. Others, including a list too long for the
    // buffer, add a made-up writer with an id that is neither root nor a real account, so the
    // caller reports a problem instead of passing the file.
    if (n < 0 && errno != ENODATA && errno != ENOTSUP && errno != ENOENT) {
        // A list that cannot be read could grant anything.
        entries.push_back({kAclUser, kAclWrite, 0xffffffff});
        return entries;
    }
    std::uint32_t version = 0;
    if (n < static_cast<ssize_t>(sizeof version)) {
        return entries;
    }
    std::memcpy(&version, buf, sizeof version);
    if (version != kAclVersion) {
        return entries;
    }
    // Only whole entries are taken: 44 bytes hold the version and five entries, at offsets 4, 12,
    // 20, 28 and 36.
    for (std::size_t at = sizeof version; at + 8 <= static_cast<std::size_t>(n); at += 8) {
        AclEntry entry{};
        std::memcpy(&entry.tag, buf + at, 2);
        std::memcpy(&entry.perm, buf + at + 2, 2);
        std::memcpy(&entry.id, buf + at + 4, 4);
        entries.push_back(entry);
    }
    return entries;
}

// When the process is root its own group earns no allowance, and only group 0 is accepted.
bool GroupIsOurs(gid_t gid, uid_t self, gid_t selfGroup) {
    return gid == 0 || (self != 0 && gid == selfGroup);
}

} // namespace

// Checks from widest to narrowest: every user, the owning group, then named users and groups. The
// owner itself is not judged here; OtherWriterOf does that before calling.
std::string WritersBesidesOwner(const struct stat& st, const std::string& aclPath, uid_t self,
                                gid_t selfGroup) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    if ((st.st_mode & S_IWOTH) != 0) {
        return std::string("every user (mode ") + mode + ")";
    }
    const std::vector<AclEntry> acl =
        S_ISLNK(st.st_mode) ? std::vector<AclEntry>() : AccessControlList(aclPath);
    // With a list, the mode's group bits are its mask: the owning group's own entry says what it may do.
    bool groupWrites = (st.st_mode & S_IWGRP) != 0;
    // Without a mask entry all permissions count, so the default lets every bit through.
    std::uint16_t mask = 07;
    // The mask is looked up in a pass of its own, because it limits entries that may stand before
    // it in the list.
    for (const AclEntry& entry : acl) {
        if (entry.tag == kAclMask) {
            mask = entry.perm;
        }
    }
    for (const AclEntry& entry : acl) {
        if (entry.tag == kAclGroupObj) {
            // With mode 0775, an owning-group entry of 5 and a mask of 7, 5 & 7 & 2 is 0: the
            // group cannot write although the mode shows a group write bit.
            groupWrites = (entry.perm & mask & kAclWrite) != 0;
        }
    }
    if (groupWrites && !GroupIsOurs(st.st_gid, self, selfGroup)) {
        return "the " + OtherWriterGroup(st.st_gid) + " (mode " + mode + ")";
    }
    for (const AclEntry& entry : acl) {
        if ((entry.perm & mask & kAclWrite) == 0) {
            continue;
        }
        if (entry.tag == kAclUser && entry.id != 0 && entry.id != self) {
            return OtherWriterUser(entry.id) + " (its access control list)";
        }
        if (entry.tag == kAclGroup && !GroupIsOurs(entry.id, self, selfGroup)) {
            return "the " + OtherWriterGroup(entry.id) + " (its access control list)";
        }
    }
    return std::string();
}

namespace {

// Who else may write this one file or folder; empty when nobody.
std::string OtherWriterOf(const std::string& path, const struct stat& st, const std::string& what, uid_t self,
                          gid_t selfGroup) {
    // An owner can change the mode at will, so a foreign owner is a problem whatever the
    // permissions say.
    if (st.st_uid != 0 && st.st_uid != self) {
        return what + path + " belongs to " + OtherWriterUser(st.st_uid) + ", who could change it";
    }
    if (std::string who = WritersBesidesOwner(st, path, self, selfGroup); !who.empty()) {
        return what + path + " can be written by " + who;
    }
    return std::string();
}

} // namespace

std::string OtherWritersProblem(const std::string& path, const std::string& what, uid_t self,
                                gid_t selfGroup) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) {
        return path + " cannot be found: " + std::strerror(errno);
    }
    // realpath allocates its answer, so it is copied and freed here before any of the returns
    // below.
    const std::string real = resolved;
    free(resolved);
    // Each round judges one path and then cuts off its last part: /opt/app/run, /opt/app, /opt, /.
    // The root folder is judged too before the loop ends.
    for (std::string at = real;;) {
        struct stat st {};
        if (stat(at.c_str(), &st) != 0) {
            return at + " cannot be examined: " + std::strerror(errno);
        }
        // The sticky folder's owner has to be root or self because the bit does not stop the
        // folder's owner from renaming or removing entries.
        const bool stickyAbove = at != real && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0 &&
                                 (st.st_uid == 0 || st.st_uid == self);
        if (!stickyAbove) {
            if (std::string problem =
                    OtherWriterOf(at, st, at == real ? what : "the folder ", self, selfGroup);
                !problem.empty()) {
                return problem;
            }
        }
        if (at == "/") {
            return std::string();
        }
        const std::size_t slash = at.find_last_of('/');
        at = slash == 0 ? std::string("/") : at.substr(0, slash);
    }
}

std::string OtherWritersProblem(const std::string& path, const std::string& what) {
    return OtherWritersProblem(path, what, geteuid(), getegid());
}
