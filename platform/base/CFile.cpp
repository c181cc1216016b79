/*
 * Does binary file access through Linux descriptors and reports failures as Win32 codes. Open
 * turns a UTF-16 name into a UTF-8 path, opens it, takes the flock that stands for the sharing
 * mode and only then truncates; the handle, close flag and full path it stores are the state the
 * other methods work from. A failed system call leaves its reason in errno, which has to be read
 * before another call overwrites it. The translated code then goes to SetLastError and into a
 * CFileException or a FALSE result.
 */
#include "platform/base/CFile.h"

#include "platform/base/TrustedFolder.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// `path` opened with `flags` through its folder, judged (TrustedFolder); a new file is made 0644.
int OpenInTrustedFolder(const std::string& path, int flags) {
    const std::size_t slash = path.find_last_of('/');
    // "notes.txt" gives ".", "/notes.txt" gives "/", and "/a/b/notes.txt" gives "/a/b".
    const std::string folderPath = slash == std::string::npos ? std::string(".")
                                   : slash == 0               ? std::string("/")
                                                              : path.substr(0, slash);
    std::string why;
    const TrustedFolder folder = TrustedFolder::Open(folderPath, "", &why);
    if (!folder.IsOpen()) {
        return -1;
    }
    std::string leaf;
    // With no slash in the path, slash + 1 wraps from npos to 0, so the whole path is taken as the
    // leaf.
    const TrustedFolder where = folder.FollowFileLink(path.substr(slash + 1), &leaf, &why);
    if (!where.IsOpen()) {
        return -1;
    }
    // A device (/dev/null, /dev/full) in a folder so judged is the system's own: its mode is no owner's
    // choice.
    struct stat st {};
    if (where.Stat(leaf, &st) && S_ISCHR(st.st_mode)) {
        // The device already exists, so O_CREAT is dropped; O_NOFOLLOW makes the open fail if the
        // leaf is a symbolic link by now.
        return openat(where.Fd(), leaf.c_str(), (flags & ~O_CREAT) | O_NOFOLLOW);
    }
    return where.OpenFile(leaf, flags & (O_ACCMODE | O_CREAT), 0644, &why);
}
// Reads and writes are split so that one system call never sees more than Linux transfers at once.
constexpr size_t kMaxTransfer = 0x40000000;

std::u16string ToSlashes(LPCTSTR name) {
    // A null name becomes an empty path, which OpenDescriptor, GetStatus and Remove answer with
    // ERROR_PATH_NOT_FOUND.
    std::u16string path(name ? name : u"");
    std::replace(path.begin(), path.end(), u'\\', u'/');
    return path;
}

std::u16string CurrentDirectory() {
    std::vector<char> buf(PATH_MAX);
    // ERANGE means the buffer is too small, so it doubles and tries again; after any other failure
    // the root stands in for the current folder.
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) {
            return u"/";
        }
        buf.resize(buf.size() * 2);
    }
    return Utf8ToUtf16(buf.data());
}

// Absolute path with "." and ".." resolved by name, as the Windows full-path call does.
std::u16string FullPath(LPCTSTR name) {
    // Works on the text alone and never asks the file system, so symbolic links stay unresolved
    // and the file need not exist. In the folder /home/x, "a\..\b.txt" becomes "/home/x/b.txt".
    std::u16string path = ToSlashes(name);
    if (path.empty()) {
        return path;
    }
    if (path[0] != u'/') {
        path = CurrentDirectory() + u"/" + path;
    }
    std::vector<std::u16string> parts;
    size_t start = 0;
    // Splits at each slash; empty parts from a leading, doubled or trailing slash are skipped
    // below. "/a//b/" leaves the parts "a" and "b", joined again as "/a/b".
    while (start <= path.size()) {
        size_t slash = path.find(u'/', start);
        if (slash == std::u16string::npos) {
            slash = path.size();
        }
        std::u16string part = path.substr(start, slash - start);
        if (part == u"..") {
            // A ".." at the root has nothing to remove and is dropped: "/../x" becomes "/x".
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != u".") {
            parts.push_back(std::move(part));
        }
        start = slash + 1;
    }
    std::u16string full;
    for (const auto& part : parts) {
        full += u'/';
        full += part;
    }
    return full.empty() ? u"/" : full;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The Win32 code for a failed call on an open descriptor.
DWORD ErrorFromErrno(int err) {
    // A file size limit or a used-up quota is reported like a full disk, since in each case the
    // data cannot be stored.
    switch (err) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ESPIPE:
        return ERROR_SEEK;
    default:
        return Win32ErrorFromErrno(err);
    }
}

// The Win32 code for a failed call on a path. Linux says ENOENT both for a missing file and for a missing
// folder on the way to it; Windows tells them apart.
DWORD PathErrorFromErrno(int err, const std::string& path) {
    switch (err) {
    case ENOENT:
        // For a missing "/data/x.txt" the answer is ERROR_FILE_NOT_FOUND if /data is a folder,
        // else ERROR_PATH_NOT_FOUND. The check calls stat, which can change errno; err is a copy
        // and keeps its value.
        return path.empty() || !IsDirectory(ParentOf(path)) ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    default:
        return ErrorFromErrno(err);
    }
}

CString NameOnly(const CString& path) {
    int slash = path.ReverseFind(u'/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

void FillStatus(const struct stat& st, const std::u16string& fullPath, CFileStatus& status) {
    status.m_ctime = st.st_ctim.tv_sec;
    status.m_mtime = st.st_mtim.tv_sec;
    status.m_atime = st.st_atim.tv_sec;
    // Only a regular file reports a size; folders, devices and pipes give 0.
    status.m_size = S_ISREG(st.st_mode) ? static_cast<ULONGLONG>(st.st_size) : 0;
    BYTE attribute = CFile::normal;
    if (S_ISDIR(st.st_mode)) {
        attribute |= CFile::directory;
    }
    // Read-only means that nobody has a write bit: mode 0444 qualifies, 0644 does not. Whether
    // this process may write is not examined.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        attribute |= CFile::readOnly;
    }
    size_t slash = fullPath.find_last_of(u'/');
    std::u16string name = slash == std::u16string::npos ? fullPath : fullPath.substr(slash + 1);
    // Follows the Unix custom of a leading dot: ".profile" is hidden, while "." and ".." are not.
    if (name.size() > 1 && name[0] == u'.' && name != u"..") {
        attribute |= CFile::hidden;
    }
    status.m_attribute = attribute;
    // A longer path is cut to MAX_PATH - 1 units, which leaves room for the closing zero.
    size_t units = std::min<size_t>(fullPath.size(), MAX_PATH - 1);
    fullPath.copy(status.m_szFullName, units);
    status.m_szFullName[units] = 0;
}

int LockFor(UINT openFlags) {
    const bool writes = (openFlags & 3) != CFile::modeRead;
    // 0x70 picks out the sharing bits. modeRead with shareDenyWrite gives LOCK_SH; modeReadWrite
    // with shareDenyWrite gives LOCK_EX, because the low two bits are not modeRead.
    switch (openFlags & 0x70) {
    case CFile::shareDenyNone:
        return 0;
    case CFile::shareDenyWrite:
        return writes ? LOCK_EX : LOCK_SH;
    default: // shareCompat, shareExclusive, shareDenyRead
        return LOCK_EX;
    }
}
} // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE file) : m_hFile(file), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR fileName, UINT openFlags) : CFile() {
    CFileException error;
    // The delegated constructor has already set m_hFile to hFileNull, which Open tests first. A
    // virtual call made here reaches CFile::Open, not an override in a derived class.
    if (!Open(fileName, openFlags, &error)) {
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
    }
}

CFile::~CFile() {
    // Abort is used because Close can throw, which a destructor must not do. A wrapped handle
    // whose flag is still FALSE stays open for its owner.
    if (m_hFile != hFileNull && m_bCloseOnDelete) {
        Abort();
    }
}

int CFile::ToDescriptor(HANDLE file) {
    // Descriptor 0 is valid and maps to a null handle, so "closed" has to be tested against
    // hFileNull and never against null.
    return file == hFileNull ? -1 : static_cast<int>(reinterpret_cast<intptr_t>(file));
}

HANDLE CFile::FromDescriptor(int fd) {
    return fd < 0 ? hFileNull : reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
}

std::string CFile::NativePath(LPCTSTR fileName) {
    return Utf16ToUtf8(ToSlashes(fileName));
}

DWORD CFile::OpenDescriptor(LPCTSTR fileName, UINT openFlags, int& fd) {
    // Set first so that each error return leaves the caller with -1; the real descriptor is stored
    // only at the very end.
    fd = -1;
    // O_NOCTTY keeps a terminal opened by name from becoming the process's controlling terminal.
    int flags = O_CLOEXEC | O_NOCTTY;
    switch (openFlags & 3) {
    case modeRead:
        flags |= O_RDONLY;
        break;
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    // Both low bits set (3) matches none of the three access modes.
    default:
        return ERROR_INVALID_PARAMETER;
    }
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
    }
    const std::string path = NativePath(fileName);
    if (path.empty()) {
        return ERROR_PATH_NOT_FOUND;
    }
    int opened;
    if (ProcessHasMoreRights()) {
        // Root's file is opened only through a folder no other user controls, and never through her link.
        opened = OpenInTrustedFolder(path, flags);
    } else {
        do {
            // The umask is taken off 0666: with a umask of 022 a new file gets mode 0644. A call
            // interrupted by a signal is repeated.
            opened = ::open(path.c_str(), flags, 0666);
        } while (opened < 0 && errno == EINTR);
    }
    if (opened < 0) {
        return PathErrorFromErrno(errno, path);
    }
    struct stat st {};
    // Linux lets a folder be opened for reading, so the open's success alone does not show that
    // this is a file.
    if (::fstat(opened, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(opened);
        return ERROR_ACCESS_DENIED; // a folder is not a file
    }
    if (int lock = LockFor(openFlags); lock != 0) {
        int rc;
        do {
            // LOCK_NB makes a conflicting lock fail at once instead of waiting. The lock belongs
            // to the open file and goes when its last descriptor is closed.
            rc = ::flock(opened, lock | LOCK_NB);
        } while (rc < 0 && errno == EINTR);
        if (rc < 0) {
            // Saved before close, which may set errno itself.
            int err = errno;
            ::close(opened);
            return err == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ErrorFromErrno(err);
        }
    }
    // Truncate only once the sharing lock is held, so a refused open leaves the other's data alone.
    if ((openFlags & modeCreate) && !(openFlags & modeNoTruncate) && S_ISREG(st.st_mode)) {
        // Devices and pipes do not get here, since only a regular file is cut to zero length.
        if (::ftruncate(opened, 0) < 0) {
            int err = errno;
            ::close(opened);
            return ErrorFromErrno(err);
        }
    }
    fd = opened;
    return NO_ERROR;
}

BOOL CFile::OpenFailed(DWORD code, LPCTSTR fileName, CFileException* error) {
    SetLastError(code);
    if (error) {
        error->m_cause = CFileException::OsErrorToException(static_cast<LONG>(code));
        error->m_lOsError = static_cast<LONG>(code);
        error->m_strFileName = fileName;
    }
    return FALSE;
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
    if (m_hFile != hFileNull) {
        // A file that is still open is closed first, even a wrapped one, and the object stays
        // closed if the new open then fails.
        Abort();
    }
    int fd = -1;
    DWORD code = OpenDescriptor(fileName, openFlags, fd);
    if (code != NO_ERROR) {
        return OpenFailed(code, fileName, error);
    }
    m_hFile = FromDescriptor(fd);
    m_bCloseOnDelete = TRUE;
    // Made absolute now, so a later change of the current folder does not alter what GetFilePath
    // answers.
    m_strFileName = CString(FullPath(fileName));
    return TRUE;
}

// Call it straight after the failed system call, because it works from the current errno.
void CFile::ThrowLastErrno() const {
    // EBADF on a descriptor that is open means the wrong access mode, which Windows calls access denied.
    DWORD code = errno == EBADF && m_hFile != hFileNull ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno);
    SetLastError(code);
    AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(code)),
                          static_cast<LONG>(code), m_strFileName);
}

UINT CFile::Read(void* buffer, UINT count) {
    if (count == 0) {
        return 0;
    }
    if (m_hFile == hFileNull) {
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    }
    auto* out = static_cast<BYTE*>(buffer);
    size_t done = 0;
    // Goes on only after full-sized transfers. With 30 bytes left and a count of 100, one read
    // returns 30, which is less than want, and Read answers 30. An error throws even if earlier
    // passes have already filled part of the buffer.
    while (done < count) {
        size_t want = std::min<size_t>(count - done, kMaxTransfer);
        ssize_t n = ::read(Descriptor(), out + done, want);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowLastErrno();
        }
        done += static_cast<size_t>(n);
        if (static_cast<size_t>(n) < want) {
            break; // end of file, or all a device or pipe has for now
        }
    }
    return static_cast<UINT>(done);
}

void CFile::Write(const void* buffer, UINT count) {
    if (count == 0) {
        return;
    }
    if (m_hFile == hFileNull) {
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    }
    const auto* in = static_cast<const BYTE*>(buffer);
    size_t done = 0;
    // Unlike Read, a short transfer does not end the loop; the rest is sent until all of count is
    // written or a call fails.
    while (done < count) {
        ssize_t n = ::write(Descriptor(), in + done, std::min<size_t>(count - done, kMaxTransfer));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowLastErrno();
        }
        // No progress on a nonzero request would repeat forever, so it is raised as a full disk.
        if (n == 0) {
            SetLastError(ERROR_DISK_FULL);
            AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
        }
        done += static_cast<size_t>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    // An unknown origin becomes -1 and is refused before lseek is called.
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : from == end ? SEEK_END : -1;
    if (whence < 0) {
        AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
    }
    off_t pos = ::lseek(Descriptor(), static_cast<off_t>(offset), whence);
    if (pos < 0) {
        // With a valid origin, EINVAL means the resulting position would be invalid, as with
        // Seek(-1, begin). A position past the end of a regular file is allowed.
        if (errno == EINVAL) {
            SetLastError(ERROR_NEGATIVE_SEEK);
            AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
        }
        ThrowLastErrno();
    }
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
    struct stat st {};
    if (::fstat(Descriptor(), &st) < 0) {
        ThrowLastErrno();
    }
    if (S_ISREG(st.st_mode)) {
        return static_cast<ULONGLONG>(st.st_size);
    }
    // fstat gives no size for a block device, so the end is found by seeking there. The old
    // position is then put back, as callers do not expect GetLength to move it.
    if (S_ISBLK(st.st_mode)) {
        off_t here = ::lseek(Descriptor(), 0, SEEK_CUR);
        off_t size = ::lseek(Descriptor(), 0, SEEK_END);
        if (here < 0 || size < 0 || ::lseek(Descriptor(), here, SEEK_SET) < 0) {
            ThrowLastErrno();
        }
        return static_cast<ULONGLONG>(size);
    }
    // Pipes, sockets and character devices have no length.
    SetLastError(ERROR_INVALID_FUNCTION);
    AfxThrowFileException(CFileException::genericException, ERROR_INVALID_FUNCTION, m_strFileName);
}

void CFile::SetLength(ULONGLONG newLength) {
    // off_t is signed, so a larger value would turn negative in the casts below.
    if (newLength > static_cast<ULONGLONG>(LLONG_MAX)) {
        AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
    }
    // The position ends up at the new end.
    Seek(static_cast<LONGLONG>(newLength), begin);
    // ftruncate does not move the position itself, hence the Seek before it. Growing a file fills
    // the new part with zeros.
    if (::ftruncate(Descriptor(), static_cast<off_t>(newLength)) < 0) {
        ThrowLastErrno();
    }
}

ULONGLONG CFile::GetPosition() const {
    // Seeking by 0 from the current place reports the position without moving it; a pipe fails
    // with ESPIPE, which becomes ERROR_SEEK.
    off_t pos = ::lseek(Descriptor(), 0, SEEK_CUR);
    if (pos < 0) {
        ThrowLastErrno();
    }
    return static_cast<ULONGLONG>(pos);
}

void CFile::Flush() {
    if (m_hFile == hFileNull) {
        return;
    }
    // EINVAL and EROFS come from descriptors that cannot be synced, such as pipes, and count as
    // nothing to flush.
    if (::fsync(Descriptor()) < 0 && errno != EINVAL && errno != EROFS) {
        ThrowLastErrno();
    }
}

void CFile::Close() {
    int fd = Descriptor();
    // The state is cleared before the close, so the object counts as closed even when this method
    // throws. On an object already closed, fd is -1 and nothing happens.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    // Linux has released the descriptor even when close reports EINTR. Trying again could close a
    // descriptor that another thread has just been given.
    bool failed = fd >= 0 && ::close(fd) < 0 && errno != EINTR;
    if (failed) {
        DWORD code = ErrorFromErrno(errno);
        // The exception needs the name, so it is copied before the member is emptied.
        CString name = m_strFileName;
        m_strFileName.Empty();
        SetLastError(code);
        AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(code)),
                              static_cast<LONG>(code), name);
    }
    m_strFileName.Empty();
}

void CFile::Abort() {
    // Same order as in Close, but the result of the close is ignored, which lets the destructor
    // and Open rely on it.
    int fd = Descriptor();
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (fd >= 0) {
        ::close(fd);
    }
}

CFile* CFile::Duplicate() const {
    if (m_hFile == hFileNull) {
        return nullptr;
    }
    // A duplicated descriptor does not inherit the close-on-exec flag, so this form of the call
    // sets it anew.
    int fd = ::fcntl(Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        ThrowLastErrno();
    }
    // The caller owns the new object. An flock taken by Open lasts until both descriptors are
    // closed.
    auto* copy = new CFile(FromDescriptor(fd));
    copy->m_bCloseOnDelete = m_bCloseOnDelete;
    copy->m_strFileName = m_strFileName;
    return copy;
}

void CFile::LockRange(ULONGLONG position, ULONGLONG count) {
    // fcntl reads a length of 0 as "to the end of the file and beyond", so an empty range must not
    // reach it.
    if (count == 0) {
        return;
    }
    // Subtracting avoids the overflow that position + count could have. At position LLONG_MAX - 10
    // a count of 10 passes and 11 is refused.
    if (position > static_cast<ULONGLONG>(LLONG_MAX) ||
        count > static_cast<ULONGLONG>(LLONG_MAX) - position) {
        AfxThrowFileException(CFileException::lockViolation, ERROR_INVALID_PARAMETER, m_strFileName);
    }
    // Asked of the descriptor itself, since the object keeps no record of its open flags and may
    // wrap a handle opened elsewhere.
    int access = ::fcntl(Descriptor(), F_GETFL);
    if (access < 0) {
        ThrowLastErrno();
    }
    struct flock lock {};
    // A read-only descriptor can hold only a shared lock; it still keeps writers' locks out.
    lock.l_type = (access & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(position);
    lock.l_len = static_cast<off_t>(count);
    // F_OFD_SETLK does not wait for a conflicting lock. It also requires l_pid to be 0, which the
    // empty initializer of lock provides.
    if (::fcntl(Descriptor(), F_OFD_SETLK, &lock) < 0) {
        if (errno == EAGAIN || errno == EACCES) {
            SetLastError(ERROR_LOCK_VIOLATION);
            AfxThrowFileException(CFileException::lockViolation, ERROR_LOCK_VIOLATION, m_strFileName);
        }
        ThrowLastErrno();
    }
}

void CFile::UnlockRange(ULONGLONG position, ULONGLONG count) {
    if (count == 0) {
        return;
    }
    if (position > static_cast<ULONGLONG>(LLONG_MAX) ||
        count > static_cast<ULONGLONG>(LLONG_MAX) - position) {
        AfxThrowFileException(CFileException::lockViolation, ERROR_INVALID_PARAMETER, m_strFileName);
    }
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(position);
    lock.l_len = static_cast<off_t>(count);
    // Releasing part of a range splits it: with bytes 0 to 99 locked, unlocking 40 to 59 leaves 0
    // to 39 and 60 to 99 held. Unlocking bytes that are not locked is no error.
    if (::fcntl(Descriptor(), F_OFD_SETLK, &lock) < 0) {
        ThrowLastErrno();
    }
}

CString CFile::GetFileName() const {
    return NameOnly(m_strFileName);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(u'.');
    // Only the last extension goes: "a.tar.gz" gives "a.tar". A dot at index 0 is part of the
    // name, so ".profile" stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

CString CFile::GetFilePath() const {
    return m_strFileName;
}

void CFile::SetFilePath(LPCTSTR newName) {
    // Changes the remembered name only; the open descriptor and the file on disk are untouched.
    m_strFileName = CString(FullPath(newName));
}

BOOL CFile::GetStatus(CFileStatus& status) const {
    status = CFileStatus();
    struct stat st {};
    if (m_hFile == hFileNull || ::fstat(Descriptor(), &st) < 0) {
        SetLastError(m_hFile == hFileNull ? ERROR_INVALID_HANDLE : ErrorFromErrno(errno));
        return FALSE;
    }
    // The size and times come from the descriptor, but the name and the hidden bit come from the
    // stored path, which is empty for a wrapped handle until SetFilePath is called.
    FillStatus(st, m_strFileName.str(), status);
    return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status) {
    status = CFileStatus();
    const std::string path = NativePath(fileName);
    struct stat st {};
    // stat follows a symbolic link, so the result describes the target while m_szFullName keeps
    // the link's own path.
    if (path.empty() || ::stat(path.c_str(), &st) < 0) {
        SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : PathErrorFromErrno(errno, path));
        return FALSE;
    }
    FillStatus(st, FullPath(fileName), status);
    return TRUE;
}

void CFile::Rename(LPCTSTR oldName, LPCTSTR newName) {
    const std::string from = NativePath(oldName);
    const std::string to = NativePath(newName);
    // RENAME_NOREPLACE makes the check for an existing target and the rename a single step in the
    // kernel.
    int rc = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc < 0 && (errno == EINVAL || errno == ENOSYS)) {
        // The file system cannot refuse to replace by itself.
        struct stat st {};
        // lstat does not follow links, so even a dangling link at the new name counts as existing.
        // rc is still -1 here, so the EEXIST set next reaches the error branch below.
        if (::lstat(to.c_str(), &st) == 0) {
            errno = EEXIST;
        } else {
            rc = ::rename(from.c_str(), to.c_str());
        }
    }
    if (rc < 0) {
        int err = errno;
        DWORD code;
        if (err == EEXIST) {
            code = ERROR_ALREADY_EXISTS;
        } else if (err == ENOENT) {
            struct stat st {};
            // ENOENT can concern either name. If the old one is there, the folder of the new one
            // must be missing, which gives ERROR_PATH_NOT_FOUND.
            code = ::lstat(from.c_str(), &st) == 0 ? ERROR_PATH_NOT_FOUND : PathErrorFromErrno(err, from);
        } else {
            code = PathErrorFromErrno(err, from);
        }
        SetLastError(code);
        CFileException::ThrowOsError(static_cast<LONG>(code), oldName);
    }
}

void CFile::Remove(LPCTSTR fileName) {
    const std::string path = NativePath(fileName);
    // unlink removes a symbolic link itself and not its target, and it fails on a folder.
    if (path.empty() || ::unlink(path.c_str()) < 0) {
        DWORD code = path.empty() ? ERROR_PATH_NOT_FOUND : PathErrorFromErrno(errno, path);
        SetLastError(code);
        CFileException::ThrowOsError(static_cast<LONG>(code), fileName);
    }
}
