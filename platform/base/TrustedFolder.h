// A folder that a process with more rights than its user's (root, set-user or set-group id, file
// capabilities) may keep its files in: its path is walked from "/" one part at a time, each folder judged on
// the folder opened (never by its path again), and its files are then made, opened, renamed and removed
// through that open folder. Another user who could change a folder on the way, or a link she owns, could
// otherwise point root's writes at any file of root's, or hand root settings of her choosing.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

// Whether this process holds rights its user lacks: it runs as root, set-user or set-group id, or with
// capabilities. Decided once.
bool ProcessHasMoreRights();

// Makes ProcessHasMoreRights answer `more` (tests play a privileged or a plain process); nullopt answers
// what the process is again.
void SetProcessHasMoreRightsForTests(std::optional<bool> more);

class TrustedFolder {
public:
    TrustedFolder() = default;
    TrustedFolder(TrustedFolder&& other) noexcept;
    TrustedFolder& operator=(TrustedFolder&& other) noexcept;
    TrustedFolder(const TrustedFolder&) = delete;
    TrustedFolder& operator=(const TrustedFolder&) = delete;
    ~TrustedFolder();

    // Opens the folder `path`, making the parts that are missing with `createMode` when it is not 0. With
    // more rights than its user's, the process accepts only folders that root or it owns and nobody else may
    // write (one every user may write is passed through when it has the sticky bit and the next part is
    // root's or the process's), and follows only links that root or it owns. `namedBy` is the environment
    // variable that named the folder ("" for a folder of the program's own), for the refusal: one sentence
    // in `why`, naming the folder, the part refused, its owner and the variable. Not open on refusal (errno
    // EACCES) or when a part cannot be had (errno ENOENT, ENOTDIR...; `why` says which part and why).
    static TrustedFolder Open(const std::string& path, const std::string& namedBy, std::string* why,
                              mode_t createMode = 0);

    bool IsOpen() const { return m_fd >= 0; }
    // The open folder (O_PATH), for the *at calls.
    int Fd() const { return m_fd; }
    // The path it was opened by (for messages: the folder itself is used through Fd()).
    const std::string& Path() const { return m_path; }
    // The environment variable that named it ("" for none).
    const std::string& NamedBy() const { return m_namedBy; }
    // Whether its parts were judged (the process has more rights than its user's).
    bool Judged() const { return m_judged; }

    // The folder `name` inside this one, judged the same way; made with `createMode` when it is missing and
    // that is not 0.
    TrustedFolder Child(const std::string& name, std::string* why, mode_t createMode = 0) const;

    // The file `name` (one part, no slash) opened for reading: a link, or anything but a regular file (a
    // FIFO, a device), is refused without blocking. When judged, a file another user owns or could write is
    // refused too. -1 with errno (ENOENT when it is not there) and, on refusal, the reason in `why`.
    int OpenForReading(const std::string& name, std::string* why) const;

    // A new file `name` with exactly `mode` (no umask; an access control list the folder's default list would
    // give it is removed), opened for writing; fails (EEXIST) when something is there already.
    int CreateNew(const std::string& name, mode_t mode, std::string* why) const;

    // The file `name` opened for writing with `flags` (O_APPEND, O_TRUNC), made with exactly `mode` when it
    // is missing; an existing one must be a regular file, not a link, and when judged root's or the
    // process's that nobody else may write.
    int OpenForWriting(const std::string& name, mode_t mode, int flags, std::string* why) const;

    // The general form: `flags` O_RDONLY, O_WRONLY or O_RDWR, with O_CREAT (made with exactly `mode`),
    // O_TRUNC (cut once judged) and O_APPEND; the file judged as above.
    int OpenFile(const std::string& name, int flags, mode_t mode, std::string* why) const;

    // Where the link `name` in this folder leads, when it is one: the folder it lands in (judged as Open
    // judges, links another user owns refused) and the last part's name in `leaf`. This folder's own copy
    // (a fresh fd) and `name` when `name` is no link. Not open, with the reason in `why`, on refusal.
    TrustedFolder FollowFileLink(const std::string& name, std::string* leaf, std::string* why) const;

    bool Rename(const std::string& from, const std::string& to) const;
    bool Unlink(const std::string& name) const;
    // Removes the folder `name` in this one when it is empty; false with errno (ENOTEMPTY) otherwise.
    bool RemoveEmptyFolder(const std::string& name) const;
    // lstat of `name`; false with errno when it cannot be read.
    bool Stat(const std::string& name, struct stat* st) const;

private:
    TrustedFolder(int fd, std::string path, std::string namedBy, bool judged);
    std::string Refusal(const std::string& reason) const;
    std::string FileProblem(int fd, const std::string& name) const;
    int Create(const std::string& name, int access, mode_t mode, std::string* why) const;

    int m_fd = -1;
    std::string m_path;
    std::string m_namedBy;
    bool m_judged = false;
};
