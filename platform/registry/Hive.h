// One hive file and the tree read from it. Every call first takes in what other processes wrote (a changed
// inode, size or time stamp makes it re-read the file); a change is written at once under an exclusive lock
// on "<hive>.lock": the file is read again unless it is still the one the tree came from, the change applied,
// a temporary file written and synced, renamed over the hive (through a link, where the link leads, keeping
// the file's mode), and the directory synced. The file the tree came from is held open, so that no other
// file can take its inode number: a file at the path with that inode, size and time stamps is that file,
// unchanged.
// The text of every write is kept beside the file as "<hive>.last-good", but a copy that could not be used
// when the settings started without it is never replaced by settings no user chose.
//
// A damaged file is reported on standard error and moved aside to "<hive>.damaged-<UTC time>"; the hive then
// starts from the last good copy, which becomes the file again, or, with no good copy, empty. An empty file
// (cut short) and one larger than kMaxHiveBytes count as damaged (no settings file grows that large; reading
// one would take the program's start and its memory). When a damaged file cannot be moved, the hive reads as
// empty and refuses changes, so the file is never overwritten. A missing file (deleted by hand, a link to a
// file that is gone) with a good copy beside it is replaced by the copy, and that is reported too.
//
// A hive that keeps its settings in memory (the user's) never fails a call because its file cannot be read
// or written. A file it cannot read (no permission, a folder in its place) is reported and left alone: the
// settings start from the good copy, or empty, in memory. A file it cannot write is said once, on standard
// error, with what cannot be written and where, and from then on it works on the tree in memory alone.
#pragma once

#include "platform/base/TrustedFolder.h"
#include "platform/kernel/FileLock.h"
#include "platform/registry/KeyNode.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

namespace doliva::registry {

// What identifies one version of a hive file cheaply.
struct HiveFileId {
    bool exists = false;
    unsigned long long dev = 0, ino = 0, size = 0;
    long long mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
    bool operator==(const HiveFileId&) const = default;
};

// The largest hive file read; a larger one is damaged.
constexpr size_t kMaxHiveBytes = 4u << 20;

class Hive {
public:
    // rootName is the file's key for this hive ("HKEY_CURRENT_USER"); keys under other roots in the file are
    // kept as they are. With keepInMemory the hive goes on in memory when its file cannot be used (above).
    // `namedBy` is the environment variable that named the file's folder ("" for the program's own), said
    // when the folder is refused: a process with more rights than its user's uses only a folder that no
    // other user controls (TrustedFolder), and every file of the hive through that folder.
    Hive(std::string path, std::u16string rootName, bool keepInMemory = false, std::string namedBy = "");
    ~Hive();
    Hive(const Hive&) = delete;
    Hive& operator=(const Hive&) = delete;

    const std::string& Path() const { return m_path; }
    const std::shared_ptr<KeyNode>& Root() const { return m_root; }

    // Runs op on an up-to-date tree. Answers the first error: reading the file, or op's.
    LONG Read(const std::function<LONG()>& op);
    // Runs op under the file lock on the freshly read tree; when op succeeds and sets `changed`, the file is
    // rewritten. When the write fails, the tree goes back to what the file holds and the error is answered.
    LONG Write(const std::function<LONG(bool& changed)>& op);
    // Between HoldWrites and the last ReleaseWrites (they nest) the file lock stays taken and changes are
    // made in the tree alone; the last release writes the file once, when anything changed. A hold that
    // cannot take the lock (or a hive in memory) holds nothing: changes are written as they come.
    void HoldWrites();
    void ReleaseWrites();

    // Whether changes are taken: the process may create or replace the hive file, or the hive keeps its
    // settings in memory.
    bool CanWrite() const;
    // Checks, without changing the file, that the hive can be read and replaced. When it cannot, a hive that
    // keeps its settings in memory goes on in memory at once and the answer says what cannot be written and
    // where, for the caller to show; the problem is then not reported again. Empty when all is well, or when
    // the problem was reported already.
    std::string CheckWritable();
    // Whether the hive works in memory alone.
    bool InMemory() const;
    // Takes an exclusive lock on "<hive>.instance" beside the file (its folder made when missing) for one
    // process to use the hive alone while `lock` holds.
    ExclusiveFileLock::Result Claim(ExclusiveFileLock& lock);
    // The hive file's modification time (zero when there is none).
    FILETIME LastWriteTime() const;
    // The settings started empty where a user had settings: the file was damaged, missing or unreadable
    // with no good copy that could be used.
    bool StartedEmptyAfterDamage() const;
    // What standard error last said of a damaged, missing or unreadable file (which file, why, and what the
    // settings start from), once, for the caller to show; empty when nothing was said since.
    std::string TakeDamageNotice();
    // Removes the hive's file, its last good copy and its lock when the hive holds nothing (as after an
    // uninstall took away the one key its install made), under the lock; a hive that holds anything is left
    // as it is. False, with why, when a file cannot be removed or the hive cannot be read.
    bool RemoveWhenEmpty(std::string* why);
    // "<hive>.last-good".
    std::string LastGoodPath() const { return m_path + ".last-good"; }

private:
    // Re-reads the file when its identity changed since it was read. A failure sets *why to what cannot be
    // done, as the settings report says it.
    LONG Refresh(std::string* why);
    // Reads the file and takes in its content when it differs from what the tree came from.
    LONG Load(bool locked, std::string* why);
    // Whether the file at the path is still the one the tree came from, unchanged (no need to read it).
    bool Unchanged() const;
    // The tree came from the file `id` (none when !id.exists), held open as `fd` (-1: not held, so that the
    // next write reads the file again).
    void Seen(const HiveFileId& id, int fd = -1);
    // `what` says where or how the file is damaged.
    void Damaged(const std::string& bytes, const HiveFileId& id, const std::string& what);
    void ResetTo(std::shared_ptr<KeyNode> forest);
    // After a write that failed, for a hive not kept in memory: the tree is what the file holds again.
    void DropUnwrittenChanges();
    // The file text of the tree.
    std::string TreeText() const;
    LONG WriteFile(std::string text, std::string* why);
    // Keeps the text of a write beside the file, for a damaged file to be replaced by, with the file's mode.
    void WriteLastGoodCopy(const std::string& text, mode_t mode) const;
    // The good copy's tree, text and time, when there is one that parses; else why not in `problem`.
    bool ReadLastGoodCopy(std::shared_ptr<KeyNode>* forest, std::string* text, std::string* savedAt,
                          std::string* problem) const;
    // On reading a good file: a copy beside it that is damaged, or that holds keys or values the file lacks
    // (defaults written over lost settings, a file cut short by hand), is kept as it is, and said when `say`.
    void GuardLastGoodCopy(const KeyNode& file, bool say);
    // The tree becomes the good copy's, and the file the copy again; false (why in `problem`) when there is
    // no copy that parses. When the file cannot be written, `problem` says so after a success.
    bool RestoreLastGoodCopy(std::string* savedAt, std::string* problem);
    // The file is not there (nor a folder on its way): a first start, or settings lost.
    LONG Missing(bool locked, std::string* why);
    // The file cannot be read (why, after `what`: the file or its folder); a hive in memory goes on without
    // it.
    LONG Unreadable(const std::string& why, int err, const char* what = "the settings file ");
    // Says a problem with the file on standard error and keeps it for the caller to show.
    void Tell(std::string told);
    LONG LockFile(int* fd, std::string* why) const;
    // Opens (and, with more rights, judges) the hive's folder once, making it when missing and `create`;
    // ERROR_PATH_NOT_FOUND when it is missing, ERROR_ACCESS_DENIED when it is refused, with *why.
    LONG OpenFolder(bool create, std::string* why);
    // The hive file's status, links followed; false when it cannot be had (errno says why).
    bool StatFile(struct stat* st) const;
    // A file beside the hive file ("<hive>.lock"): its name in the folder, and its path for messages.
    std::string NameBeside(const char* suffix) const { return m_name + suffix; }
    std::string PathBeside(const char* suffix) const { return m_path + suffix; }
    // What stops the hive from being read and replaced; empty when nothing does.
    std::string WriteProblem();
    // From now on the hive works in memory alone; the problem is printed unless it was reported before or
    // `report` is false.
    void KeepInMemory(const std::string& why, bool report);
    std::string SettingsProblemMessage(const std::string& why) const;

    std::string m_path;
    std::string m_dir;
    std::string m_name; // the hive file's name in its folder
    std::string m_namedBy;
    TrustedFolder m_folder;
    mode_t m_fileMode; // of a new hive file: the user's private, the machine's for every user to read
    std::u16string m_rootName;
    mutable std::recursive_mutex m_mutex;
    std::shared_ptr<KeyNode> m_forest;
    std::shared_ptr<KeyNode> m_root;
    HiveFileId m_seen;                     // the file the tree was read from
    int m_seenFd = -1;                     // that file, held open while it is the hive's
    std::optional<std::string> m_seenText; // its bytes; unset forces a re-read
    bool m_stuck = false;                  // a damaged file could not be moved aside
    const bool m_keepInMemory;
    bool m_inMemory = false;
    bool m_reported = false;     // the file's problem was reported (or handed to the caller)
    bool m_toldWindows1252 = false;
    bool m_startedEmpty = false; // a damaged, missing or unreadable file, no good copy
    // The settings started without the user's, and a copy is there that could not be used: it is never
    // replaced by what the program then writes (a person may still recover it).
    bool m_keepCopy = false;
    std::string m_damageNotice; // a damaged file's report, until taken
    int m_holds = 0;
    int m_heldLockFd = -1;      // the file lock while writes are held
    bool m_heldChanges = false; // the tree changed while writes were held
};

} // namespace doliva::registry
