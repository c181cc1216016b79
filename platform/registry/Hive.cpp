#include "platform/registry/Hive.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "platform/base/LinkedFile.h"
#include "platform/base/OtherWriters.h"
#include "platform/registry/HiveText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace doliva::registry {

namespace {

// How many keys and values `had` holds that `now` lacks (a missing key counts once, with all it held); the
// first one's path in `first`.
std::size_t MissingFrom(const KeyNode& had, const KeyNode& now, const std::u16string& path,
                        std::u16string* first) {
    std::size_t count = 0;
    for (const RegValue& value : had.Values()) {
        if (!now.FindValue(value.name)) {
            ++count;
            if (first->empty()) {
                *first = path + u" \"" + value.name + u"\"";
            }
        }
    }
    for (const std::shared_ptr<KeyNode>& key : had.Subkeys()) {
        if (key->Deleted()) {
            continue;
        }
        const std::u16string keyPath = path.empty() ? key->Name() : path + u"\\" + key->Name();
        if (const std::shared_ptr<KeyNode> there = now.FindSubkey(key->Name())) {
            count += MissingFrom(*key, *there, keyPath, first);
        } else {
            ++count;
            if (first->empty()) {
                *first = keyPath;
            }
        }
    }
    return count;
}

// No value in the tree, nor any key but the hives' roots.
bool HoldsNothing(const KeyNode& forest) {
    if (!forest.Values().empty()) {
        return false;
    }
    for (const std::shared_ptr<KeyNode>& root : forest.Subkeys()) {
        if (root->Deleted()) {
            continue;
        }
        if (!root->Values().empty() ||
            std::any_of(root->Subkeys().begin(), root->Subkeys().end(),
                        [](const std::shared_ptr<KeyNode>& key) { return !key->Deleted(); })) {
            return false;
        }
    }
    return true;
}

// Failing to create or replace a file in the hive's directory means the user may not write there.
LONG WriteError(int err) {
    if (err == EACCES || err == EPERM || err == EROFS) {
        return ERROR_ACCESS_DENIED;
    }
    return static_cast<LONG>(Win32ErrorFromErrno(err));
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Reason(const std::string& what, int err) {
    return what + " (" + std::strerror(err) + ")";
}

// Creating or replacing a file in `dir` failed with err.
std::string FolderWriteReason(const std::string& dir, int err) {
    return Reason("the folder " + dir + " cannot be written", err);
}

LONG MakeDirectories(const std::string& dir, std::string* why) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return ERROR_SUCCESS;
        }
        *why = dir + " is not a folder";
        return ERROR_PATH_NOT_FOUND;
    }
    if (errno != ENOENT && errno != ENOTDIR) {
        *why = Reason("the folder " + dir + " cannot be reached", errno);
        return WriteError(errno);
    }
    std::string parent = DirectoryOf(dir);
    if (parent != dir) {
        LONG rc = MakeDirectories(parent, why);
        if (rc != ERROR_SUCCESS) {
            return rc;
        }
    }
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        *why = Reason("the folder " + dir + " cannot be created", errno);
        return WriteError(errno);
    }
    return ERROR_SUCCESS;
}

// Why reading the hive file at `path` in `dir` failed with err.
std::string ReadReason(const std::string& path, const std::string& dir, int err) {
    if (err == EISDIR) {
        return path + " is a folder";
    }
    if (err == ENOTDIR) {
        // Some folder on the way is a file.
        for (std::string d = dir;; d = DirectoryOf(d)) {
            struct stat st;
            if (stat(d.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
                return d + " is not a folder";
            }
            if (DirectoryOf(d) == d) {
                break;
            }
        }
    }
    return Reason(path + " cannot be read", err);
}

void SyncDirectory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::string SavedAtText(const struct stat& st) {
    std::tm tm{};
    gmtime_r(&st.st_mtim.tv_sec, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return when;
}

} // namespace

Hive::Hive(std::string path, std::u16string rootName, bool keepInMemory)
    : m_path(std::move(path)), m_dir(DirectoryOf(m_path)), m_rootName(std::move(rootName)),
      m_forest(std::make_shared<KeyNode>(u"")), m_root(m_forest->AddSubkey(m_rootName)),
      m_keepInMemory(keepInMemory) {}

Hive::~Hive() {
    Seen(HiveFileId{});
}

LONG Hive::Read(const std::function<LONG()>& op) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_inMemory) {
        return op();
    }
    std::string why;
    LONG rc = Refresh(&why);
    if (rc != ERROR_SUCCESS && m_keepInMemory) {
        KeepInMemory(why, true);
        rc = ERROR_SUCCESS;
    }
    return rc != ERROR_SUCCESS ? rc : op();
}

LONG Hive::Write(const std::function<LONG(bool& changed)>& op) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    bool changed = false;
    if (m_inMemory) {
        return op(changed);
    }
    if (m_heldLockFd >= 0) {
        // Nobody else can have written since the hold read the file: the lock is still ours.
        const LONG rc = op(changed);
        m_heldChanges = m_heldChanges || (rc == ERROR_SUCCESS && changed);
        return rc;
    }
    std::string why;
    int lockFd = -1;
    LONG rc = MakeDirectories(m_dir, &why);
    if (rc == ERROR_SUCCESS) {
        rc = LockFile(&lockFd, &why);
    }
    if (rc == ERROR_SUCCESS && !Unchanged()) {
        // Another process wrote since we read (or the file is not held): its change is taken in first.
        rc = Load(true, &why);
    }
    if (rc == ERROR_SUCCESS && m_stuck) {
        rc = ERROR_REGISTRY_CORRUPT; // reported as damaged already
    }
    if (rc == ERROR_SUCCESS && m_inMemory) { // the file could not be read: told so, and left alone
        close(lockFd);
        return op(changed);
    }
    if (rc != ERROR_SUCCESS) {
        if (lockFd >= 0) {
            close(lockFd);
        }
        if (!m_keepInMemory) {
            return rc;
        }
        KeepInMemory(why, !m_stuck);
        return op(changed);
    }
    rc = op(changed);
    if (rc == ERROR_SUCCESS && changed) {
        rc = WriteFile(TreeText(), &why);
        if (rc != ERROR_SUCCESS && m_keepInMemory) {
            KeepInMemory(why, true); // the tree keeps the change
            rc = ERROR_SUCCESS;
        } else if (rc != ERROR_SUCCESS) {
            m_seenText.reset();
            std::string ignored;
            Load(true, &ignored);
        }
    }
    close(lockFd); // releases the lock
    return rc;
}

void Hive::HoldWrites() {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_holds++ > 0 || m_inMemory) {
        return;
    }
    std::string why;
    int lockFd = -1;
    if (MakeDirectories(m_dir, &why) != ERROR_SUCCESS || LockFile(&lockFd, &why) != ERROR_SUCCESS) {
        return; // each change then finds (and reports) what stops it, as without the hold
    }
    if ((!Unchanged() && Load(true, &why) != ERROR_SUCCESS) || m_stuck || m_inMemory) {
        close(lockFd);
        return;
    }
    m_heldLockFd = lockFd;
    m_heldChanges = false;
}

void Hive::ReleaseWrites() {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_holds == 0 || --m_holds > 0 || m_heldLockFd < 0) {
        return;
    }
    if (m_heldChanges) {
        std::string why;
        if (WriteFile(TreeText(), &why) != ERROR_SUCCESS) {
            if (m_keepInMemory) {
                KeepInMemory(why, true); // the tree keeps the changes
            } else {
                m_seenText.reset();
                std::string ignored;
                Load(true, &ignored);
            }
        }
    }
    close(m_heldLockFd); // releases the lock
    m_heldLockFd = -1;
    m_heldChanges = false;
}

bool Hive::InMemory() const {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_inMemory;
}

ExclusiveFileLock::Result Hive::Claim(ExclusiveFileLock& lock) {
    std::string why;
    if (MakeDirectories(m_dir, &why) != ERROR_SUCCESS) {
        return ExclusiveFileLock::Result::kUnavailable;
    }
    return lock.TryTake(m_path + ".instance");
}

std::string Hive::CheckWritable() {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_inMemory || !m_keepInMemory) {
        return {};
    }
    std::string why = WriteProblem();
    if (m_inMemory) {
        return {}; // the file could not be read, which was told with what the settings start from
    }
    if (why.empty() && !m_stuck) {
        return {};
    }
    const bool first = !m_reported && !m_stuck;
    KeepInMemory(why, false);
    return first ? SettingsProblemMessage(why) : std::string();
}

std::string Hive::WriteProblem() {
    std::string why;
    if (Refresh(&why) != ERROR_SUCCESS || MakeDirectories(m_dir, &why) != ERROR_SUCCESS) {
        return why;
    }
    struct stat st;
    if (lstat(m_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return m_path + " is a folder";
    }
    int lockFd = -1;
    if (LockFile(&lockFd, &why) != ERROR_SUCCESS) {
        return why;
    }
    // The temporary file a write makes; nobody else uses it while we hold the lock.
    const std::string tmp = m_path + ".tmp";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why = FolderWriteReason(m_dir, errno);
    } else {
        close(fd);
        unlink(tmp.c_str());
    }
    close(lockFd);
    return why;
}

void Hive::KeepInMemory(const std::string& why, bool report) {
    m_inMemory = true;
    if (report && !m_reported) {
        std::fprintf(stderr, "doliva: %s\n", SettingsProblemMessage(why).c_str());
    }
    m_reported = true;
}

std::string Hive::SettingsProblemMessage(const std::string& why) const {
    return "The settings cannot be saved in " + m_path + ": " + why +
           ". The program goes on with the settings it has; changes made now are kept until it ends.";
}

bool Hive::CanWrite() const {
    if (m_keepInMemory) {
        return true;
    }
    std::string dir = m_dir;
    while (true) {
        if (access(dir.c_str(), F_OK) == 0) {
            return access(dir.c_str(), W_OK | X_OK) == 0;
        }
        std::string parent = DirectoryOf(dir);
        if (parent == dir) {
            return false;
        }
        dir = parent;
    }
}

FILETIME Hive::LastWriteTime() const {
    FILETIME ft{};
    if (m_seen.exists) {
        unsigned long long ticks =
            (static_cast<unsigned long long>(m_seen.mtimeSec) + 11644473600ull) * 10000000ull +
            static_cast<unsigned long long>(m_seen.mtimeNsec) / 100;
        ft.dwLowDateTime = static_cast<DWORD>(ticks);
        ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    }
    return ft;
}

namespace {
HiveFileId IdOf(const struct stat& st) {
    HiveFileId id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = static_cast<unsigned long long>(st.st_size);
    id.mtimeSec = st.st_mtim.tv_sec;
    id.mtimeNsec = st.st_mtim.tv_nsec;
    id.ctimeSec = st.st_ctim.tv_sec;
    id.ctimeNsec = st.st_ctim.tv_nsec;
    return id;
}
} // namespace

std::string Hive::TreeText() const {
    return FormatHiveText(*m_forest, m_seenText ? m_seenText->size() : 0);
}

bool Hive::Unchanged() const {
    // The held file keeps its inode number from being reused: the same number at the path is that file. A
    // write in place changes its size or its change time (where time stamps are coarse, one made within the
    // same tick as ours and of the same size would not show; the hive's writers never write in place).
    struct stat st;
    return m_seenText && m_seenFd >= 0 && !m_stuck && stat(m_path.c_str(), &st) == 0 && IdOf(st) == m_seen;
}

void Hive::Seen(const HiveFileId& id, int fd) {
    if (m_seenFd >= 0) {
        close(m_seenFd);
    }
    m_seen = id;
    m_seenFd = fd;
}

LONG Hive::Refresh(std::string* why) {
    if (m_seenText) {
        struct stat st;
        HiveFileId id;
        if (stat(m_path.c_str(), &st) == 0) {
            id = IdOf(st);
        } else if (errno != ENOENT && errno != ENOTDIR) {
            return Load(false, why); // the read says why the file cannot be had
        }
        if (id == m_seen) {
            return ERROR_SUCCESS;
        }
    }
    return Load(false, why);
}

LONG Hive::Load(bool locked, std::string* why) {
    std::string bytes;
    HiveFileId id;
    // What another user's link leads to is no settings of ours (it may be a file of root's): left alone.
    if (std::string foreign = ForeignLinkProblem(m_path); !foreign.empty()) {
        *why = foreign;
        return Unreadable(*why, EACCES);
    }
    int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A file where a folder should be leaves no settings to read, as a missing file does; writing is
        // what fails then, and the write check says so.
        if (errno == ENOENT || errno == ENOTDIR) {
            return Missing(locked, why);
        }
        const int err = errno;
        *why = ReadReason(m_path, m_dir, err);
        return Unreadable(*why, err);
    }
    struct stat st;
    if (fstat(fd, &st) == 0) {
        id = IdOf(st);
    }
    // Read at once into room for the whole file; one byte past the limit tells a file that is too large,
    // however large it is.
    bytes.resize(std::min(static_cast<size_t>(id.size), kMaxHiveBytes) + 1);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int err = errno;
            close(fd);
            *why = ReadReason(m_path, m_dir, err);
            return Unreadable(*why, err);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
        if (done == bytes.size() && done <= kMaxHiveBytes) {
            bytes.resize(std::min(2 * done, kMaxHiveBytes + 1)); // it grew since fstat
        }
    }
    bytes.resize(done);
    // The hive never writes an empty file (its text starts with REGEDIT4): one found empty was cut short, and
    // read as no settings it would be written over, the last good copy with it.
    const bool emptyFile = bytes.empty();
    bool sameText = m_seenText && *m_seenText == bytes && !(emptyFile && !m_stuck);
    if (sameText && !(m_stuck && locked)) {
        Seen(id, m_stuck ? -1 : fd);
        if (m_stuck) {
            close(fd);
        }
        return ERROR_SUCCESS;
    }
    if (bytes.size() > kMaxHiveBytes || emptyFile) {
        close(fd);
        fd = -1;
    }
    HiveParseResult parsed;
    std::string damage;
    if (bytes.size() > kMaxHiveBytes) {
        damage = "(it is larger than the " + std::to_string(kMaxHiveBytes >> 20) +
                 " MiB a settings file may hold)";
    } else if (emptyFile) {
        damage = "(it is empty)";
    } else {
        parsed = ParseHiveText(bytes);
        damage = "at line " + std::to_string(parsed.errorLine) + " (" + parsed.error + ")";
    }
    if (parsed.Ok()) {
        const bool keptBefore = m_keepCopy;
        m_keepCopy = false;
        GuardLastGoodCopy(*parsed.forest, !keptBefore);
        ResetTo(parsed.forest);
        Seen(id, fd);
        m_seenText = std::move(bytes);
        m_stuck = false;
        return ERROR_SUCCESS;
    }
    if (fd >= 0) {
        close(fd);
    }
    if (!locked) {
        // Moving the file aside must not race a writer; without the lock (a directory we may not write)
        // the move fails anyway.
        int lockFd = -1;
        std::string ignored;
        if (LockFile(&lockFd, &ignored) == ERROR_SUCCESS) {
            LONG rc = Load(true, why);
            close(lockFd);
            return rc;
        }
    }
    if (!(sameText && m_stuck)) {
        Damaged(bytes, id, damage);
    } else {
        // Already reported; try the move again now that we hold the lock.
        std::string aside = m_path + ".damaged-" + UtcStamp();
        if (access(aside.c_str(), F_OK) != 0 && rename(m_path.c_str(), aside.c_str()) == 0) {
            SyncDirectory(m_dir);
            Seen(HiveFileId{});
            m_seenText = std::string();
            m_stuck = false;
            std::string savedAt, problem;
            const bool restored = RestoreLastGoodCopy(&savedAt, &problem);
            std::fprintf(stderr, "doliva: the damaged settings file %s was moved to %s%s%s\n", m_path.c_str(),
                         aside.c_str(),
                         restored ? " and the settings start from the last good copy, saved " : "",
                         restored ? savedAt.c_str() : "");
        }
    }
    return ERROR_SUCCESS;
}

void Hive::Damaged(const std::string& bytes, const HiveFileId& id, const std::string& what) {
    std::string stamp = UtcStamp();
    std::string aside = m_path + ".damaged-" + stamp;
    for (int n = 2; access(aside.c_str(), F_OK) == 0; ++n) {
        aside = m_path + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    ResetTo(std::make_shared<KeyNode>(u""));
    std::string told = "the settings file " + m_path + " is damaged " + what;
    if (rename(m_path.c_str(), aside.c_str()) == 0) {
        SyncDirectory(m_dir);
        Seen(HiveFileId{});
        m_seenText = std::string();
        m_stuck = false;
        std::string savedAt, problem;
        if (RestoreLastGoodCopy(&savedAt, &problem)) {
            told += "; it was moved to " + aside + " and the settings start from the last good copy " +
                    LastGoodPath() + " (saved " + savedAt + ")" + problem;
        } else {
            m_startedEmpty = true;
            m_keepCopy = access(LastGoodPath().c_str(), F_OK) == 0;
            told += "; it was moved to " + aside + " and, with no good copy of it, the settings start empty";
        }
    } else {
        told += "; it could not be moved aside (" + std::string(std::strerror(errno)) +
                "), so it is left as it is, read as empty and not written";
        Seen(id);
        m_seenText = bytes;
        m_stuck = true;
    }
    Tell(told);
}

void Hive::Tell(std::string told) {
    std::fprintf(stderr, "doliva: %s\n", told.c_str());
    // Standard error is not seen by a person who started the program from the desktop: the program shows
    // this at its start too.
    told[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(told[0])));
    m_damageNotice = told + ".";
}

LONG Hive::Missing(bool locked, std::string* why) {
    if (m_seenText && m_seenText->empty() && !m_seen.exists) {
        return ERROR_SUCCESS; // taken in already
    }
    struct stat copy;
    const bool copyThere = stat(LastGoodPath().c_str(), &copy) == 0;
    if (copyThere && !locked) {
        // Putting the copy back must not race a writer.
        int lockFd = -1;
        std::string ignored;
        if (LockFile(&lockFd, &ignored) == ERROR_SUCCESS) {
            const LONG rc = Load(true, why);
            close(lockFd);
            return rc;
        }
    }
    // A file deleted while the program runs leaves its settings in the tree, to be written again.
    const bool firstRead = !m_seenText;
    Seen(HiveFileId{});
    m_seenText = std::string();
    if (!copyThere) {
        return ERROR_SUCCESS; // a first start: nothing was lost
    }
    // Deleted by hand, or a link to a file that is gone: the copy of the last write holds the settings.
    std::string savedAt, problem;
    if (RestoreLastGoodCopy(&savedAt, &problem)) {
        Tell("the settings file " + m_path + " is missing; the settings start from the last good copy " +
             LastGoodPath() + " (saved " + savedAt + ")" +
             (problem.empty() ? ", which is the file again" : problem));
        return ERROR_SUCCESS;
    }
    if (firstRead) {
        m_startedEmpty = true;
    }
    m_keepCopy = true;
    Tell("the settings file " + m_path + " is missing, and its last good copy " + LastGoodPath() +
         " cannot be used (" + problem + "), so the settings start " +
         (firstRead ? "empty" : "from what the program had read") + "; the copy is left as it is");
    return ERROR_SUCCESS;
}

LONG Hive::Unreadable(const std::string& why, int err) {
    if (!m_keepInMemory) {
        return static_cast<LONG>(Win32ErrorFromErrno(err));
    }
    if (m_inMemory) {
        return ERROR_SUCCESS;
    }
    if (m_seenText) {
        KeepInMemory(why, true); // the tree holds what was read
        return ERROR_SUCCESS;
    }
    // Never replaced: a file this user may not read may be someone else's (a start as root), and a folder
    // in its place may hold anything.
    m_inMemory = true;
    m_reported = true;
    std::string savedAt, problem;
    std::shared_ptr<KeyNode> forest;
    std::string text;
    if (ReadLastGoodCopy(&forest, &text, &savedAt, &problem)) {
        ResetTo(forest);
        Tell("the settings file " + why + "; the settings start from the last good copy " + LastGoodPath() +
             " (saved " + savedAt +
             "), kept in memory until the program ends, and the file is left as it is");
        return ERROR_SUCCESS;
    }
    m_startedEmpty = true;
    Tell("the settings file " + why + "; with no good copy of it (" + problem +
         "), the settings start empty, kept in memory until the program ends, and the file is left as it is");
    return ERROR_SUCCESS;
}

std::string Hive::TakeDamageNotice() {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return std::exchange(m_damageNotice, std::string());
}

bool Hive::ReadLastGoodCopy(std::shared_ptr<KeyNode>* forest, std::string* text, std::string* savedAt,
                            std::string* problem) const {
    const std::string copy = LastGoodPath();
    const int fd = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *problem = errno == ENOENT ? "there is none" : std::string(std::strerror(errno));
        return false;
    }
    struct stat st;
    const bool stated = fstat(fd, &st) == 0;
    text->assign(kMaxHiveBytes + 1, '\0');
    size_t done = 0;
    while (done < text->size()) {
        const ssize_t n = read(fd, text->data() + done, text->size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    text->resize(done);
    if (text->empty() || text->size() > kMaxHiveBytes) {
        *problem = text->empty() ? "it is empty" : "it is too large";
        return false;
    }
    HiveParseResult parsed = ParseHiveText(*text);
    if (!parsed.Ok()) {
        *problem = "it is damaged at line " + std::to_string(parsed.errorLine);
        return false;
    }
    *forest = parsed.forest;
    *savedAt = stated ? SavedAtText(st) : std::string("at an unknown time");
    return true;
}

void Hive::GuardLastGoodCopy(const KeyNode& file, bool say) {
    std::shared_ptr<KeyNode> copy;
    std::string text, savedAt, problem;
    if (access(LastGoodPath().c_str(), F_OK) != 0) {
        return;
    }
    if (!ReadLastGoodCopy(&copy, &text, &savedAt, &problem)) {
        m_keepCopy = true;
        if (say) {
            Tell("the last good copy " + LastGoodPath() + " of the settings cannot be used (" + problem +
                 "); it is kept as it is, never written over, until it is mended or removed");
        }
        return;
    }
    std::u16string lost;
    const std::size_t count = MissingFrom(*copy, file, u"", &lost);
    if (count != 0) {
        m_keepCopy = true;
    }
    if (count != 0 && say) {
        Tell("the settings file " + m_path + " lacks " + std::to_string(count) + " setting" +
             (count == 1 ? "" : "s") + " its last good copy " + LastGoodPath() + " (saved " + savedAt +
             ") holds, " + Utf16ToUtf8(lost) + " the first; the copy is kept as it is, never written over, " +
             "until it is removed");
    }
}

bool Hive::RestoreLastGoodCopy(std::string* savedAt, std::string* problem) {
    std::shared_ptr<KeyNode> forest;
    std::string text;
    if (!ReadLastGoodCopy(&forest, &text, savedAt, problem)) {
        return false;
    }
    ResetTo(forest);
    m_keepCopy = false;
    // The good copy is the file again, so that the next start reads it whether or not anything is saved.
    std::string why;
    if (WriteFile(text, &why) != ERROR_SUCCESS) {
        *problem = "; it cannot be written back (" + why + ")";
        if (m_keepInMemory) {
            KeepInMemory(why, false);
            *problem += ", so the settings are kept in memory until the program ends";
        }
    }
    return true;
}

void Hive::WriteLastGoodCopy(const std::string& text, mode_t mode) const {
    // A copy, not a link: damage done to the file in place must not reach it. It is not synced: it serves
    // only once the file is found damaged, and the file itself is synced at every write; a copy lost to a
    // crash is only an older one, or none.
    const std::string copy = LastGoodPath();
    if (m_keepCopy) {
        return; // settings no user chose never replace the copy of settings a user had
    }
    const std::string tmp = copy + ".tmp";
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return;
    }
    // Readable by whoever may read the file: every user reads the machine's hive, and a copy only its
    // writer could read would be said to be unusable at every user's start.
    const bool written = fchmod(fd, mode & 0777) == 0 && WriteAll(fd, text);
    close(fd);
    if (!written || rename(tmp.c_str(), copy.c_str()) != 0) {
        unlink(tmp.c_str());
    }
}

bool Hive::RemoveWhenEmpty(std::string* why) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    struct stat st;
    if (m_inMemory || m_heldLockFd >= 0 ||
        (lstat(m_path.c_str(), &st) != 0 && lstat(LastGoodPath().c_str(), &st) != 0)) {
        return true; // no file of this hive's to remove
    }
    int lockFd = -1;
    if (LockFile(&lockFd, why) != ERROR_SUCCESS) {
        return false;
    }
    const std::string lockPath = m_path + ".lock";
    const bool read = Unchanged() || Load(true, why) == ERROR_SUCCESS;
    bool removed = read;
    if (read && !m_stuck && !m_inMemory && HoldsNothing(*m_forest)) {
        // The lock goes last, still held: a writer waiting on it finds the hive gone and makes a new one.
        for (const std::string& file : {m_path, LastGoodPath(), lockPath}) {
            if (unlink(file.c_str()) != 0 && errno != ENOENT) {
                *why = Reason(file + " cannot be removed", errno);
                removed = false;
                break;
            }
        }
        SyncDirectory(m_dir);
        Seen(HiveFileId{});
        m_seenText.reset();
    }
    close(lockFd);
    return removed;
}

bool Hive::StartedEmptyAfterDamage() const {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_startedEmpty;
}

void Hive::ResetTo(std::shared_ptr<KeyNode> forest) {
    forest->AddSubkey(m_rootName); // the hive's own root never goes away
    m_forest->Adopt(std::move(*forest));
}

LONG Hive::LockFile(int* fd, std::string* why) const {
    // Every write takes the lock first: in a folder another user could write, a link put in the place of the
    // lock, the file or its copy would lead a write of root's anywhere.
    if (std::string problem = OtherWritersProblem(m_dir, "the folder "); !problem.empty()) {
        *why = problem + ", so nothing is written there";
        return ERROR_ACCESS_DENIED;
    }
    std::string lockPath = m_path + ".lock";
    int lfd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lfd < 0) {
        *why = errno == EACCES || errno == EROFS ? FolderWriteReason(m_dir, errno)
                                                 : Reason(lockPath + " cannot be opened", errno);
        return WriteError(errno);
    }
    while (flock(lfd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            int err = errno;
            close(lfd);
            *why = Reason(lockPath + " cannot be locked", err);
            return static_cast<LONG>(Win32ErrorFromErrno(err));
        }
    }
    *fd = lfd;
    return ERROR_SUCCESS;
}

LONG Hive::WriteFile(std::string text, std::string* why) {
    // A settings file kept elsewhere behind a link (a folder of dotfiles) is written where the link leads:
    // renamed over the link, the new file would cut it and leave the linked file behind, stale.
    // A file the next start would refuse as too large is never written: the one there is kept.
    if (text.size() > kMaxHiveBytes) {
        *why = "the settings have grown larger than the " + std::to_string(kMaxHiveBytes >> 20) +
               " MiB a settings file may hold";
        return ERROR_FILE_TOO_LARGE;
    }
    const std::string target = SafeWriteTarget(m_path, why);
    if (target.empty()) {
        return ERROR_ACCESS_DENIED;
    }
    std::string tmp = target + ".tmp";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        const int err = errno;
        *why = FolderWriteReason(DirectoryOf(target), err);
        return WriteError(err);
    }
    struct stat old;
    if (stat(target.c_str(), &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    }
    bool written = WriteAll(fd, text) && fsync(fd) == 0;
    if (!written || rename(tmp.c_str(), target.c_str()) != 0) {
        int err = errno;
        close(fd);
        unlink(tmp.c_str());
        *why = !written        ? Reason(tmp + " cannot be written", err)
               : err == EISDIR ? m_path + " is a folder"
                               : Reason(m_path + " cannot be replaced", err);
        return WriteError(err);
    }
    struct stat st;
    HiveFileId id;
    if (fstat(fd, &st) == 0) {
        id = IdOf(st);
    }
    WriteLastGoodCopy(text, id.exists ? st.st_mode : 0600);
    SyncDirectory(DirectoryOf(target));
    Seen(id, id.exists ? fd : -1);
    if (!id.exists) {
        close(fd);
    }
    m_seenText = std::move(text);
    return ERROR_SUCCESS;
}

} // namespace doliva::registry
