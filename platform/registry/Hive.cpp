#include "platform/registry/Hive.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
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

void SyncFolder(const TrustedFolder& folder) {
    const int fd = openat(folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SavedAtText(const struct stat& st) {
    std::tm tm{};
    gmtime_r(&st.st_mtim.tv_sec, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return when;
}

} // namespace

Hive::Hive(std::string path, std::u16string rootName, bool keepInMemory, std::string namedBy)
    : m_path(std::move(path)), m_dir(DirectoryOf(m_path)), m_name(NameOf(m_path)),
      m_namedBy(std::move(namedBy)), m_fileMode(keepInMemory ? 0600 : 0644), m_rootName(std::move(rootName)),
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
    LONG rc = OpenFolder(true, &why);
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
            DropUnwrittenChanges();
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
    if (OpenFolder(true, &why) != ERROR_SUCCESS || LockFile(&lockFd, &why) != ERROR_SUCCESS) {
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
                DropUnwrittenChanges();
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
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // Nothing is made in a folder before it is judged: a refused one is said by the settings' own check.
    std::string why;
    if (OpenFolder(true, &why) != ERROR_SUCCESS) {
        return ExclusiveFileLock::Result::kUnavailable;
    }
    return lock.TryTakeIn(m_folder, NameBeside(".instance"));
}

LONG Hive::OpenFolder(bool create, std::string* why) {
    if (m_folder.IsOpen()) {
        struct stat st;
        if (fstat(m_folder.Fd(), &st) == 0 && st.st_nlink > 0) {
            return ERROR_SUCCESS;
        }
        m_folder = TrustedFolder(); // removed since: its path may name a new one
    }
    std::string refusal;
    m_folder = TrustedFolder::Open(m_dir, m_namedBy, &refusal, create ? (m_keepInMemory ? 0700 : 0755) : 0);
    if (m_folder.IsOpen()) {
        return ERROR_SUCCESS;
    }
    const int err = errno;
    *why = refusal;
    if (err == ENOENT || err == ENOTDIR) {
        return ERROR_PATH_NOT_FOUND;
    }
    return err == EACCES || err == ELOOP ? ERROR_ACCESS_DENIED : WriteError(err);
}

bool Hive::StatFile(struct stat* st) const {
    if (!m_folder.IsOpen()) {
        errno = ENOENT;
        return false;
    }
    return fstatat(m_folder.Fd(), m_name.c_str(), st, 0) == 0;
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
    if (Refresh(&why) != ERROR_SUCCESS || OpenFolder(true, &why) != ERROR_SUCCESS) {
        return why;
    }
    struct stat st;
    if (m_folder.Stat(m_name, &st) && S_ISDIR(st.st_mode)) {
        return m_path + " is a folder";
    }
    int lockFd = -1;
    if (LockFile(&lockFd, &why) != ERROR_SUCCESS) {
        return why;
    }
    // The temporary file a write makes; nobody else uses it while we hold the lock.
    const std::string tmp = NameBeside(".tmp");
    m_folder.Unlink(tmp);
    std::string refusal;
    int fd = m_folder.CreateNew(tmp, m_fileMode, &refusal);
    if (fd < 0) {
        why = refusal.empty() ? FolderWriteReason(m_dir, errno) : refusal;
    } else {
        close(fd);
        m_folder.Unlink(tmp);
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
    return m_seenText && m_seenFd >= 0 && !m_stuck && StatFile(&st) && IdOf(st) == m_seen;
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
        std::string ignored;
        const LONG folder = OpenFolder(false, &ignored);
        if (folder == ERROR_SUCCESS && StatFile(&st)) {
            id = IdOf(st);
        } else if (folder != ERROR_PATH_NOT_FOUND &&
                   (folder != ERROR_SUCCESS || (errno != ENOENT && errno != ENOTDIR))) {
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
    // A file where a folder should be leaves no settings to read, as a missing file does; writing is
    // what fails then, and the write check says so.
    if (const LONG rc = OpenFolder(false, why); rc != ERROR_SUCCESS) {
        return rc == ERROR_PATH_NOT_FOUND ? Missing(locked, why)
                                          : Unreadable(*why, EACCES, "the settings folder ");
    }
    // What another user's link leads to is no settings of ours (it may be a file of root's), and a FIFO or a
    // device is no settings file: left alone, without waiting on them.
    std::string leaf, refusal;
    const TrustedFolder where = m_folder.FollowFileLink(m_name, &leaf, &refusal);
    int fd = where.IsOpen() ? where.OpenForReading(leaf, &refusal) : -1;
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return Missing(locked, why);
        }
        const int err = errno;
        *why = refusal.empty() || err == EISDIR ? ReadReason(m_path, m_dir, err) : refusal;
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
        if (parsed.windows1252Line != 0 && !m_toldWindows1252) {
            m_toldWindows1252 = true;
            std::fprintf(
                stderr,
                "doliva: the settings file %s is read as Windows-1252, as nothing in it reads as UTF-8 "
                "(line %zu the first); it is written as UTF-8\n",
                m_path.c_str(), parsed.windows1252Line);
        }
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
        const std::string asideName = m_name + ".damaged-" + UtcStamp();
        const std::string aside = m_dir + "/" + asideName;
        struct stat there;
        if (!m_folder.Stat(asideName, &there) && m_folder.Rename(m_name, asideName)) {
            SyncFolder(m_folder);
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
    const std::string stamp = UtcStamp();
    std::string asideName = m_name + ".damaged-" + stamp;
    struct stat there;
    for (int n = 2; m_folder.Stat(asideName, &there); ++n) {
        asideName = m_name + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    const std::string aside = m_dir + "/" + asideName;
    ResetTo(std::make_shared<KeyNode>(u""));
    std::string told = "the settings file " + m_path + " is damaged " + what;
    if (m_folder.Rename(m_name, asideName)) {
        SyncFolder(m_folder);
        Seen(HiveFileId{});
        m_seenText = std::string();
        m_stuck = false;
        std::string savedAt, problem;
        if (RestoreLastGoodCopy(&savedAt, &problem)) {
            told += "; it was moved to " + aside + " and the settings start from the last good copy " +
                    LastGoodPath() + " (saved " + savedAt + ")" + problem;
        } else {
            m_startedEmpty = true;
            m_keepCopy = m_folder.Stat(NameBeside(".last-good"), &there);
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
    const bool copyThere = m_folder.IsOpen() && m_folder.Stat(NameBeside(".last-good"), &copy);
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

LONG Hive::Unreadable(const std::string& why, int err, const char* what) {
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
        Tell(what + why + "; the settings start from the last good copy " + LastGoodPath() + " (saved " +
             savedAt + "), kept in memory until the program ends, and the file is left as it is");
        return ERROR_SUCCESS;
    }
    m_startedEmpty = true;
    Tell(what + why + "; with no good copy of it (" + problem +
         "), the settings start empty, kept in memory until the program ends, and the file is left as it is");
    return ERROR_SUCCESS;
}

std::string Hive::TakeDamageNotice() {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return std::exchange(m_damageNotice, std::string());
}

bool Hive::ReadLastGoodCopy(std::shared_ptr<KeyNode>* forest, std::string* text, std::string* savedAt,
                            std::string* problem) const {
    std::string refusal;
    const int fd = m_folder.IsOpen() ? m_folder.OpenForReading(NameBeside(".last-good"), &refusal) : -1;
    if (fd < 0) {
        *problem = !m_folder.IsOpen() || errno == ENOENT ? "there is none"
                   : refusal.empty()                     ? std::string(std::strerror(errno))
                                                         : refusal;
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
    struct stat there;
    if (!m_folder.Stat(NameBeside(".last-good"), &there)) {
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
    if (m_keepCopy) {
        return; // settings no user chose never replace the copy of settings a user had
    }
    const std::string copy = NameBeside(".last-good");
    const std::string tmp = copy + ".tmp";
    std::string ignored;
    m_folder.Unlink(tmp);
    const int fd = m_folder.CreateNew(tmp, 0600, &ignored);
    if (fd < 0) {
        return;
    }
    // Readable by whoever may read the file: every user reads the machine's hive, and a copy only its
    // writer could read would be said to be unusable at every user's start.
    const bool written = fchmod(fd, mode & 0777) == 0 && WriteAll(fd, text);
    close(fd);
    if (!written || !m_folder.Rename(tmp, copy)) {
        m_folder.Unlink(tmp);
    }
}

bool Hive::RemoveWhenEmpty(std::string* why) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    struct stat st;
    // A lock alone is removed too: a first write that failed (a full disk) leaves it without the file.
    if (m_inMemory || m_heldLockFd >= 0 || OpenFolder(false, why) != ERROR_SUCCESS ||
        (!m_folder.Stat(m_name, &st) && !m_folder.Stat(NameBeside(".last-good"), &st) &&
         !m_folder.Stat(NameBeside(".lock"), &st))) {
        why->clear();
        return true; // no file of this hive's to remove
    }
    int lockFd = -1;
    if (LockFile(&lockFd, why) != ERROR_SUCCESS) {
        return false;
    }
    const bool read = Unchanged() || Load(true, why) == ERROR_SUCCESS;
    bool removed = read;
    if (read && !m_stuck && !m_inMemory && HoldsNothing(*m_forest)) {
        // The lock goes last, still held: a writer waiting on it finds the hive gone and makes a new one.
        for (const std::string& file : {m_name, NameBeside(".last-good"), NameBeside(".lock")}) {
            if (!m_folder.Unlink(file) && errno != ENOENT) {
                *why = Reason(m_dir + "/" + file + " cannot be removed", errno);
                removed = false;
                break;
            }
        }
        SyncFolder(m_folder);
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

void Hive::DropUnwrittenChanges() {
    m_seenText.reset();
    std::string ignored;
    Load(true, &ignored);
    // With no file (a first write that failed), reading keeps the tree as it was, which holds the changes.
    if (!m_seen.exists && m_seenText && m_seenText->empty()) {
        ResetTo(std::make_shared<KeyNode>(u""));
    }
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
    const std::string lockPath = PathBeside(".lock");
    std::string refusal;
    int lfd = m_folder.IsOpen() ? m_folder.OpenForWriting(NameBeside(".lock"), m_fileMode, 0, &refusal) : -1;
    if (lfd < 0) {
        const int err = m_folder.IsOpen() ? errno : ENOENT;
        *why = !refusal.empty()                ? refusal
               : err == EACCES || err == EROFS ? FolderWriteReason(m_dir, err)
                                               : Reason(lockPath + " cannot be opened", err);
        return WriteError(err);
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
    if (const LONG rc = OpenFolder(true, why); rc != ERROR_SUCCESS) {
        return rc;
    }
    std::string leaf;
    const TrustedFolder target = m_folder.FollowFileLink(m_name, &leaf, why);
    if (!target.IsOpen()) {
        return ERROR_ACCESS_DENIED;
    }
    // Nobody else may write the folder the file lands in: who could would put a link there next.
    if (std::string problem = OtherWritersProblem(target.Path(), "the folder "); !problem.empty()) {
        *why = problem + ", so nothing is written there";
        return ERROR_ACCESS_DENIED;
    }
    // The new file has the mode of the one it replaces (never one others may write) from the start.
    struct stat old;
    const mode_t mode = target.Stat(leaf, &old) && S_ISREG(old.st_mode) ? old.st_mode & 0777 : m_fileMode;
    const std::string tmp = leaf + ".tmp";
    target.Unlink(tmp);
    std::string refusal;
    int fd = target.CreateNew(tmp, mode, &refusal);
    if (fd < 0) {
        const int err = errno;
        *why = refusal.empty() ? FolderWriteReason(target.Path(), err) : refusal;
        return WriteError(err);
    }
    bool written = WriteAll(fd, text) && fsync(fd) == 0;
    if (!written || !target.Rename(tmp, leaf)) {
        int err = errno;
        close(fd);
        target.Unlink(tmp);
        *why = !written        ? Reason(target.Path() + "/" + tmp + " cannot be written", err)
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
    SyncFolder(target);
    Seen(id, id.exists ? fd : -1);
    if (!id.exists) {
        close(fd);
    }
    m_seenText = std::move(text);
    return ERROR_SUCCESS;
}

} // namespace doliva::registry
