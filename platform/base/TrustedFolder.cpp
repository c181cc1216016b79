/*
 * Reaches folders by opening one path part at a time from a descriptor, so that what was examined
 * is what gets used, and then does all file work relative to the descriptor kept. Open and Child
 * both hand a list of parts to FolderWalk, which keeps a stack of open folders and yields its top
 * one. Whether owners and writers are judged is settled in Open from the process's rights and
 * carried along in the folder object. Files go through OpenFile and Create, which judge an
 * existing file before changing it and make a new one exclusively. Failures leave errno and mostly
 * a sentence in `why`.
 */
#include "platform/base/TrustedFolder.h"

#include "platform/base/OtherWriters.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// While this holds a value it wins over the cached decision at each ProcessHasMoreRights call;
// nullopt gives the decision back.
std::optional<bool> g_moreRightsForTests;

// Root, differing real and effective ids, or an exec the kernel marked secure (AT_SECURE) settle
// it at once. Otherwise the permitted capability sets are asked, since a process can hold
// capabilities without any of those signs.
bool DecideMoreRights() {
    if (geteuid() == 0 || getuid() != geteuid() || getgid() != getegid() || getauxval(AT_SECURE) != 0) {
        return true;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    // Version 3 of the capability interface spreads 64 capabilities over two 32-bit words, so both
    // have to be looked at.
    return data[0].permitted != 0 || data[1].permitted != 0;
}

// A link chain longer than this is taken as a loop, as the kernel does.
constexpr int kMostFolderLinks = 40;

// Empty parts vanish, so "/a//b/" gives "a" and "b", and "/" gives nothing. "." and ".." are kept,
// because only the walk can resolve them once links are known.
std::deque<std::string> FolderPathParts(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > at) {
            parts.push_back(path.substr(at, end - at));
        }
        at = end + 1;
    }
    return parts;
}

// The root is the one folder whose name already ends in a slash; without the special case "/" and
// "a" would join as "//a".
std::string JoinedPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Works on the text alone, for messages: "/a/b" gives "/a", while "/a" and a name without a slash
// give "/".
std::string ParentPathShown(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// An O_PATH descriptor is refused by calls such as fgetxattr. This name lets path-based calls
// reach the very object that is open, whatever its path leads to by now.
std::string OpenFolderPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Keeps a name given to openat inside the folder: a slash or ".." would lead out of it, and "." or
// an empty name is no file.
bool IsOneFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Drops the access control list a folder's default list gave a new file or folder and sets `mode` exactly.
bool SetExactFileMode(int fd, mode_t mode) {
    // The list goes before the fchmod below, because with a list present the group bits of a mode
    // set the list's mask instead of the group's own rights. ENODATA (no list) and ENOTSUP (a file
    // system without lists) count as done.
    if (fremovexattr(fd, "system.posix_acl_access") != 0 && errno != ENODATA && errno != ENOTSUP) {
        return false;
    }
    // Only folders carry a default list, which would pass rights on to whatever is made inside.
    // For a file there is nothing to remove, so EACCES is let through here as well.
    if (fremovexattr(fd, "system.posix_acl_default") != 0 && errno != ENODATA && errno != ENOTSUP &&
        errno != EACCES) {
        return false;
    }
    return fchmod(fd, mode) == 0;
}

// Once on the walk's stack, `fd` is closed by the walk; until then the code that opened it must
// close it on failure. `shown` is used for messages and comparisons, not for opening.
struct WalkStep {
    int fd;
    std::string shown;
    // Who besides its owner may write it, allowed on the way (sticky) but not for the folder kept.
    std::string otherWriters;
};

// Walks `parts` from the folders in `stack` (the last one the start), judging each folder and link when
// `judge`; leaves the folder reached as the stack's last step, or answers why not.
class FolderWalk {
public:
    // A createMode of 0 means that missing folders are not made.
    FolderWalk(bool judge, mode_t createMode) : m_judge(judge), m_createMode(createMode) {}
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;
    // Closes whatever the walk still holds, after success as well as failure; Take removes its
    // step first, so that descriptor survives.
    ~FolderWalk() {
        for (const WalkStep& step : m_stack) {
            close(step.fd);
        }
    }

    // Starts at `fd` (taken over), shown as `shown`.
    std::string Start(int fd, const std::string& shown) {
        WalkStep step{fd, shown, std::string()};
        if (fd < 0) {
            m_error = errno;
            m_refused = false;
            return shown + " cannot be opened (" + std::strerror(errno) + ")";
        }
        if (std::string problem = Judge(step); !problem.empty()) {
            close(fd);
            return problem;
        }
        m_stack.push_back(std::move(step));
        return std::string();
    }

    // Example: from "/" with parts a, b, c, where b is a link to "../x". After a the stack is [/,
    // a]; reading b puts "..", "x" in front of "c"; ".." drops a, and the walk ends with [/, x,
    // c].
    std::string Walk(std::deque<std::string> parts) {
        int links = 0;
        while (!parts.empty()) {
            const std::string part = std::move(parts.front());
            parts.pop_front();
            if (part == ".") {
                continue;
            }
            // Going back uses the folder already open on the stack where there is one, so no new
            // lookup can lead elsewhere.
            if (part == "..") {
                if (std::string problem = Up(); !problem.empty()) {
                    return problem;
                }
                continue;
            }
            const std::string shown = JoinedPath(m_stack.back().shown, part);
            bool making = false;
            const int fd = OpenPart(part, &making);
            if (fd < 0) {
                m_error = errno;
                m_refused = false;
                return making ? "the folder " + shown + " cannot be created (" + std::strerror(errno) + ")"
                              : shown + " cannot be opened (" + std::strerror(errno) + ")";
            }
            struct stat st {};
            fstat(fd, &st);
            if (S_ISLNK(st.st_mode)) {
                std::string target;
                std::string problem = ReadLink(fd, st, shown, &target);
                close(fd);
                // Counts links over the whole walk, not per part: 40 are followed and the 41st
                // ends it.
                if (problem.empty() && ++links > kMostFolderLinks) {
                    problem = shown + ": " + std::strerror(ELOOP);
                }
                if (!problem.empty()) {
                    return problem;
                }
                if (target[0] == '/') {
                    while (m_stack.size() > 1) {
                        close(m_stack.back().fd);
                        m_stack.pop_back();
                    }
                }
                std::deque<std::string> targetParts = FolderPathParts(target);
                // The target's parts go before those still waiting, since the rest of the path
                // continues from where the link leads.
                parts.insert(parts.begin(), targetParts.begin(), targetParts.end());
                continue;
            }
            WalkStep step{fd, shown, std::string()};
            // Judged before it is pushed, so the next part is only ever opened from a folder that
            // passed. This also stops at a file used in the middle of a path.
            if (std::string problem = Judge(step); !problem.empty()) {
                close(fd);
                return problem;
            }
            m_stack.push_back(std::move(step));
        }
        // A sticky folder with other writers may be passed through but not kept: with a /tmp of
        // mode 1777 that has such writers, "/tmp" is refused, while "/tmp/x" depends on x itself.
        // An empty part list checks the start folder.
        const WalkStep& last = m_stack.back();
        if (!last.otherWriters.empty()) {
            return "the folder " + last.shown + " can be written by " + last.otherWriters;
        }
        return std::string();
    }

    // Why the walk stopped, as an errno value: the failed call's, ENOTDIR for a part that is no folder,
    // EACCES for a refusal.
    int Error() const { return m_error; }
    // Whether it stopped at a folder or link judged untrustworthy (else a call failed, or a part is no
    // folder).
    bool Refused() const { return m_refused; }

    // The folder reached, taken over by the caller.
    std::pair<int, std::string> Take() {
        // Call this only after a walk that succeeded, as it needs a step on the stack. Popping the
        // step keeps the destructor from closing the descriptor handed out.
        WalkStep last = std::move(m_stack.back());
        m_stack.pop_back();
        return {last.fd, last.shown};
    }

private:
    std::string Judge(WalkStep& step) const {
        struct stat st {};
        if (fstat(step.fd, &st) != 0) {
            return step.shown + " cannot be examined: " + std::strerror(errno);
        }
        // Comes before the m_judge test, so a part that is no folder is turned down in unjudged
        // walks too.
        if (!S_ISDIR(st.st_mode)) {
            m_error = ENOTDIR;
            m_refused = false;
            return step.shown + " is not a folder";
        }
        if (!m_judge) {
            return std::string();
        }
        // An owner can change the mode at any time, so the present permission bits say nothing
        // about a folder owned by someone other than root or the effective user.
        if (st.st_uid != 0 && st.st_uid != geteuid()) {
            return "the folder " + step.shown + " belongs to " + OtherWriterUser(st.st_uid) +
                   ", who could change it";
        }
        std::string writers = WritersBesidesOwner(st, OpenFolderPath(step.fd), geteuid(), getegid());
        // With writers found, mode 0777 is refused here, while 1777 goes on with the writers noted
        // in the step for Walk's final check.
        if (!writers.empty() && (st.st_mode & S_ISVTX) == 0) {
            return "the folder " + step.shown + ", owned by " +
                   (st.st_uid == 0 ? std::string("root") : OtherWriterUser(st.st_uid)) +
                   ", can be written by " + writers;
        }
        // The sticky bit keeps the others from renaming or removing the next part, which must be root's or
        // ours (judged as the next folder or link is).
        step.otherWriters = std::move(writers);
        return std::string();
    }

    // ".." from the folder reached: the one below it on the stack, or (for a start inside the tree) the
    // folder's own parent, judged.
    std::string Up() {
        if (m_stack.size() > 1) {
            close(m_stack.back().fd);
            m_stack.pop_back();
            return std::string();
        }
        // Only the start is left, which for a walk begun by Child is a folder somewhere inside the
        // tree. The root is its own parent, so there ".." changes nothing.
        WalkStep& only = m_stack.back();
        if (only.shown == "/") {
            return std::string();
        }
        // The kernel finds the real parent from the descriptor, whereas the name shown is merely
        // cut from the old text.
        WalkStep parent{openat(only.fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC), ParentPathShown(only.shown),
                        std::string()};
        if (parent.fd < 0) {
            return parent.shown + " cannot be opened: " + std::strerror(errno);
        }
        if (std::string problem = Judge(parent); !problem.empty()) {
            close(parent.fd);
            return problem;
        }
        // Replaced in place and only after the parent passed: the stack never runs empty, which
        // Walk and OpenPart rely on, and a failure leaves the old step for the destructor to
        // close.
        close(only.fd);
        only = std::move(parent);
        return std::string();
    }

    // The part opened without following it, made first as a folder when it is missing and the walk makes
    // folders.
    int OpenPart(const std::string& part, bool* making) const {
        // O_PATH needs no read permission on the part, and together with O_NOFOLLOW it opens a
        // link itself instead of failing with ELOOP, so Walk can examine it.
        const int parent = m_stack.back().fd;
        const int fd = openat(parent, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT || m_createMode == 0) {
            return fd;
        }
        *making = true;
        // EEXIST means the name appeared since the open above. It is then opened like any part
        // found in place, and Walk judges it, link or folder.
        if (mkdirat(parent, part.c_str(), m_createMode) != 0) {
            return errno == EEXIST ? openat(parent, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
        }
        // A real read descriptor instead of O_PATH, because fchmod and fremovexattr do not work on
        // the latter.
        const int made = openat(parent, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (made >= 0 && !SetExactFileMode(made, m_createMode)) {
            // Saved because close may overwrite errno, which Walk reads for its message and error
            // code.
            const int error = errno;
            close(made);
            errno = error;
            return -1;
        }
        return made;
    }

    std::string ReadLink(int fd, const struct stat& st, const std::string& shown, std::string* target) const {
        // Links have no permission bits that matter on Linux, so the owner alone decides.
        if (m_judge && st.st_uid != 0 && st.st_uid != geteuid()) {
            return shown + " is a link that belongs to " + OtherWriterUser(st.st_uid) +
                   ", who could point it anywhere";
        }
        std::string buf(4096, '\0');
        // The empty name makes readlinkat read the opened link itself, so the target comes from
        // the same link whose owner was checked.
        const ssize_t n = readlinkat(fd, "", buf.data(), buf.size());
        // readlinkat cuts a long target without saying so; a completely filled buffer therefore
        // counts as too long, and 4095 bytes are the most accepted. Walk looks at target[0], so an
        // empty target must not pass.
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) {
            return shown + " cannot be read: " + std::strerror(n < 0 ? errno : ENAMETOOLONG);
        }
        buf.resize(static_cast<std::size_t>(n));
        *target = std::move(buf);
        return std::string();
    }

    bool m_judge;
    mode_t m_createMode;
    // From a successful Start until Take this holds at least one step, and each descriptor in it
    // is open and owned by the walk.
    std::vector<WalkStep> m_stack;
    // These two start out as a refusal, so the judging code only returns its sentence, while the
    // places that note a failed call or a non-folder overwrite both. They are mutable because the
    // const Judge sets them.
    mutable int m_error = EACCES;
    mutable bool m_refused = true;
};

// With path "/a", namedBy "X" and reason "r" this reads "/a (from X) is not used: r"; an empty
// namedBy drops the bracket.
std::string FolderRefusalSentence(const std::string& path, const std::string& namedBy,
                                  const std::string& reason) {
    return path + (namedBy.empty() ? std::string() : " (from " + namedBy + ")") + " is not used: " + reason;
}

} // namespace

bool ProcessHasMoreRights() {
    // Decided at the first call and kept, so a later change of the process's ids or capabilities
    // does not alter the answer.
    static const bool decided = DecideMoreRights();
    return g_moreRightsForTests.value_or(decided);
}

// Folders already open keep the judging they were opened with; only later Open calls see the
// change.
void SetProcessHasMoreRightsForTests(std::optional<bool> more) {
    g_moreRightsForTests = more;
}

// Takes over `fd`; the destructor closes it.
TrustedFolder::TrustedFolder(int fd, std::string path, std::string namedBy, bool judged)
    : m_fd(fd), m_path(std::move(path)), m_namedBy(std::move(namedBy)), m_judged(judged) {}

// The source is left with -1, so a descriptor is closed by one object only.
TrustedFolder::TrustedFolder(TrustedFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)),
      m_namedBy(std::move(other.m_namedBy)), m_judged(other.m_judged) {}

TrustedFolder& TrustedFolder::operator=(TrustedFolder&& other) noexcept {
    // Without this test, moving an object to itself would close the descriptor it is about to
    // keep.
    if (this != &other) {
        if (m_fd >= 0) {
            close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_namedBy = std::move(other.m_namedBy);
        m_judged = other.m_judged;
    }
    return *this;
}

TrustedFolder::~TrustedFolder() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

TrustedFolder TrustedFolder::Open(const std::string& path, const std::string& namedBy, std::string* why,
                                  mode_t createMode) {
    if (path.empty()) {
        *why = FolderRefusalSentence("An empty folder name", namedBy, "it names no folder");
        return TrustedFolder();
    }
    std::string absolute = path;
    // A relative path is completed with the current folder, so that the folders leading to that
    // one are walked from "/" as well.
    if (path[0] != '/') {
        std::string cwd(4096, '\0');
        if (!getcwd(cwd.data(), cwd.size())) {
            *why = FolderRefusalSentence(
                path, namedBy, std::string("the current folder is unknown: ") + std::strerror(errno));
            return TrustedFolder();
        }
        // c_str() cuts the 4096-character buffer at the terminator getcwd wrote; the string itself
        // would bring its trailing zeros along.
        absolute = JoinedPath(cwd.c_str(), path);
    }
    const bool judge = ProcessHasMoreRights();
    FolderWalk walk(judge, createMode);
    std::string problem = walk.Start(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), "/");
    if (problem.empty()) {
        problem = walk.Walk(FolderPathParts(absolute));
    }
    // A refusal gets the full sentence with the path and where it came from; a failed call's
    // message already names the folder concerned.
    if (!problem.empty()) {
        *why = walk.Refused() ? FolderRefusalSentence(path, namedBy, problem) : problem;
        errno = walk.Error();
        return TrustedFolder();
    }
    // Keeps the path as given, for messages. A relative one stays relative, yet later work goes
    // through the descriptor, so a chdir does not move this folder.
    return TrustedFolder(walk.Take().first, path, namedBy, judge);
}

std::string TrustedFolder::Refusal(const std::string& reason) const {
    return FolderRefusalSentence(m_path, m_namedBy, reason);
}

TrustedFolder TrustedFolder::Child(const std::string& name, std::string* why, mode_t createMode) const {
    FolderWalk walk(m_judged, createMode);
    // The walk closes what it is given, so it gets a duplicate and this folder stays open. Start
    // judges this folder anew, so rights changed since it was opened are noticed.
    std::string problem = walk.Start(fcntl(m_fd, F_DUPFD_CLOEXEC, 0), m_path);
    if (problem.empty()) {
        problem = walk.Walk(FolderPathParts(name));
    }
    if (!problem.empty()) {
        *why = walk.Refused() ? FolderRefusalSentence(JoinedPath(m_path, name), m_namedBy, problem) : problem;
        errno = walk.Error();
        return TrustedFolder();
    }
    // The child inherits m_judged instead of asking again, so a whole tree of folders is treated
    // alike.
    return TrustedFolder(walk.Take().first, JoinedPath(m_path, name), m_namedBy, m_judged);
}

// Answers an empty string when the file may be used. Type checks apply to every folder, the owner
// and writer checks only to a judged one.
std::string TrustedFolder::FileProblem(int fd, const std::string& name) const {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return JoinedPath(m_path, name) + " cannot be examined: " + std::strerror(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return JoinedPath(m_path, name) + " is a folder";
    }
    if (!S_ISREG(st.st_mode)) {
        return JoinedPath(m_path, name) + " is not a regular file";
    }
    if (!m_judged) {
        return std::string();
    }
    if (st.st_uid != 0 && st.st_uid != geteuid()) {
        return JoinedPath(m_path, name) + " belongs to " + OtherWriterUser(st.st_uid) +
               ", who could change it";
    }
    // Unlike for folders there is no sticky exception: that bit does not limit who writes a file's
    // contents.
    if (std::string writers = WritersBesidesOwner(st, OpenFolderPath(fd), geteuid(), getegid());
        !writers.empty()) {
        return JoinedPath(m_path, name) + " can be written by " + writers;
    }
    return std::string();
}

int TrustedFolder::OpenForReading(const std::string& name, std::string* why) const {
    return OpenFile(name, O_RDONLY, 0, why);
}

int TrustedFolder::CreateNew(const std::string& name, mode_t mode, std::string* why) const {
    return Create(name, O_WRONLY, mode, why);
}

int TrustedFolder::OpenForWriting(const std::string& name, mode_t mode, int flags, std::string* why) const {
    // Only O_TRUNC and O_APPEND are taken from the caller; anything else, such as O_EXCL or
    // another access mode, is dropped.
    return OpenFile(name, O_WRONLY | O_CREAT | (flags & (O_TRUNC | O_APPEND)), mode, why);
}

int TrustedFolder::Create(const std::string& name, int access, mode_t mode, std::string* why) const {
    if (!IsOneFileName(name)) {
        errno = EINVAL;
        return -1;
    }
    // O_EXCL fails with EEXIST for any existing name, even a dangling link, so a descriptor
    // obtained here is a file just made and needs no FileProblem check.
    const int fd = openat(m_fd, name.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        return -1;
    }
    // The umask or a default list may have narrowed the mode given to openat: 0640 under a umask
    // of 077 starts as 0600 and becomes 0640 here.
    if (!SetExactFileMode(fd, mode)) {
        const int error = errno;
        char octal[8];
        std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
        *why = JoinedPath(m_path, name) + " cannot be given mode " + octal + ": " + std::strerror(error);
        close(fd);
        // The half-made file is removed, otherwise the next attempt to create it would meet
        // EEXIST.
        unlinkat(m_fd, name.c_str(), 0);
        errno = error;
        return -1;
    }
    return fd;
}

int TrustedFolder::OpenFile(const std::string& name, int flags, mode_t mode, std::string* why) const {
    if (!IsOneFileName(name)) {
        errno = EINVAL;
        return -1;
    }
    const int access = flags & O_ACCMODE;
    // Twice: a file removed between the two opens is made on the second round.
    for (int round = 0; round < 2; ++round) {
        // O_NONBLOCK keeps a FIFO from blocking the open until its other end appears. O_TRUNC and
        // O_CREAT are held back from this call, so nothing is emptied or made before the checks.
        const int fd = openat(m_fd, name.c_str(),
                              access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (flags & O_APPEND));
        if (fd < 0 && errno == ENOENT && (flags & O_CREAT) != 0) {
            const int made = Create(name, access | (flags & O_APPEND), mode, why);
            // EEXIST means another process made the file after the open above missed it; the next
            // round opens and judges that one.
            if (made >= 0 || errno != EEXIST) {
                return made;
            }
            continue;
        }
        if (fd < 0) {
            // O_NOFOLLOW turns a link into ELOOP. ENXIO comes from a socket, or from a FIFO opened
            // for writing that nobody reads.
            if (errno == ELOOP) {
                *why = JoinedPath(m_path, name) + " is a link, which is not followed here";
            } else if (errno == ENXIO) {
                *why = JoinedPath(m_path, name) + " is not a regular file";
            }
            return -1;
        }
        // Judged before anything is cut: a file another user owns is left whole.
        if (std::string problem = FileProblem(fd, name); !problem.empty()) {
            struct stat st {};
            // Looked up again only to choose the error code, EISDIR for a folder and EACCES for
            // the rest.
            const bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
            close(fd);
            *why = problem;
            errno = folder ? EISDIR : EACCES;
            return -1;
        }
        // Non-blocking mode was wanted for the open alone; masking the current flags leaves
        // O_APPEND in place.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if ((flags & O_TRUNC) != 0 && ftruncate(fd, 0) != 0) {
            const int error = errno;
            close(fd);
            errno = error;
            return -1;
        }
        return fd;
    }
    // Reached when the name was missing at both opens yet present at both creations; errno is
    // EEXIST from the last one.
    return -1;
}

// Gives the folder and leaf where a chain of links ends. In /a, a link to "../x/app.log" yields
// leaf "app.log" and Child("../x"); the loop then checks whether app.log is a link too.
TrustedFolder TrustedFolder::FollowFileLink(const std::string& name, std::string* leaf,
                                            std::string* why) const {
    // Works on a duplicate, since the result needs a descriptor of its own even when no link is
    // met.
    TrustedFolder folder(fcntl(m_fd, F_DUPFD_CLOEXEC, 0), m_path, m_namedBy, m_judged);
    *leaf = name;
    for (int links = 0;; ++links) {
        const int fd = openat(folder.m_fd, leaf->c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        // A name that is missing or cannot be examined also ends the chain, so the result may name
        // a file yet to be created.
        if (fd < 0 || fstat(fd, &st) != 0 || !S_ISLNK(st.st_mode)) {
            if (fd >= 0) {
                close(fd);
            }
            return folder;
        }
        const std::string shown = JoinedPath(folder.m_path, *leaf);
        std::string target(4096, '\0');
        const ssize_t n = readlinkat(fd, "", target.data(), target.size());
        close(fd);
        if (m_judged && st.st_uid != 0 && st.st_uid != geteuid()) {
            *why = Refusal(shown + " is a link that belongs to " + OtherWriterUser(st.st_uid) +
                           ", who could point it anywhere");
            errno = EACCES;
            return TrustedFolder();
        }
        // `links` counts those already followed, so the 41st is turned down.
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size() || links >= kMostFolderLinks) {
            errno = links >= kMostFolderLinks ? ELOOP : EINVAL;
            *why = Refusal(shown + " cannot be followed: " + std::strerror(errno));
            return TrustedFolder();
        }
        target.resize(static_cast<std::size_t>(n));
        const std::size_t slash = target.find_last_of('/');
        *leaf = slash == std::string::npos ? target : target.substr(slash + 1);
        // Catches targets such as "dir/" or "..", whose last piece cannot be a file's name.
        if (!IsOneFileName(*leaf)) {
            *why = Refusal(shown + " leads to " + target + ", which is no file's name");
            errno = EINVAL;
            return TrustedFolder();
        }
        if (slash != std::string::npos) {
            const std::string where = slash == 0 ? std::string("/") : target.substr(0, slash);
            // Absolute targets are walked from "/" and relative ones from the folder holding the
            // link, so the folders on the way pass the same walk as any other.
            TrustedFolder next = target[0] == '/' ? Open(where, m_namedBy, why) : folder.Child(where, why);
            if (!next.IsOpen()) {
                return next;
            }
            // The move closes the previous folder's descriptor, so a long chain holds no more than
            // the current one.
            folder = std::move(next);
        }
    }
}

bool TrustedFolder::Rename(const std::string& from, const std::string& to) const {
    // Both names are looked up in the open folder, and an existing `to` is replaced in one step,
    // so readers see either the old file or the new one.
    return renameat(m_fd, from.c_str(), m_fd, to.c_str()) == 0;
}

bool TrustedFolder::Unlink(const std::string& name) const {
    return unlinkat(m_fd, name.c_str(), 0) == 0;
}

bool TrustedFolder::RemoveEmptyFolder(const std::string& name) const {
    // The kernel refuses a folder that still has entries, so contents are not lost.
    return unlinkat(m_fd, name.c_str(), AT_REMOVEDIR) == 0;
}

bool TrustedFolder::Stat(const std::string& name, struct stat* st) const {
    // A link is described as itself, not as what it points to.
    return fstatat(m_fd, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}
