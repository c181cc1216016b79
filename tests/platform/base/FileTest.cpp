/*
 * Checks CFile against the real file system: opening, sharing, positions, names, status, renaming,
 * duplicates and range locks. Failures are checked by cause and in places by Win32 code, whether
 * they arrive through Open's error object or as a thrown CFileException pointer that the catcher
 * must Delete. Each test works in its own emptied folder, so leftovers of earlier runs do not
 * matter. Opens without a share flag are exclusive, so many tests close one file before opening
 * the next.
 */
#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "tests/support/TestSupport.h"

#include "tests/platform/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
using file_test::Name;
using file_test::WriteBytes;
using file_test::ReadBytes;
using file_test::FileCause;
// Empties the folder before making it again, so two tests must not share a name.
fs::path FreshDir(const char* name) {
    fs::path dir = testsupport::ScratchDir() / "file-test" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The cause of a failed Open (-1 when it succeeds), with the Win32 code in *osError.
int OpenCause(LPCTSTR name, UINT flags, LONG* osError = nullptr) {
    // Being local, a file that opens is closed again on return, so a successful probe leaves no
    // sharing lock behind.
    CFile file;
    CFileException error;
    if (file.Open(name, flags, &error)) {
        return -1;
    }
    // Every failed probe also checks that the error names the file exactly as passed and agrees
    // with GetLastError.
    EXPECT_EQ(error.m_strFileName, name);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(error.m_lOsError));
    if (osError) {
        *osError = error.m_lOsError;
    }
    return error.m_cause;
}

} // namespace

TEST(File, OpenFailuresMapToTheirCauses) {
    fs::path dir = FreshDir("open");
    WriteBytes(dir / "plain.txt", "x");
    struct Case {
        const char* what;
        CString name;
        UINT flags;
        int cause;
        LONG osError;
    };
    // The cases separate a missing last component, which is fileNotFound, from a parent that is
    // missing or is no folder, which is badPath. A folder opened as a file is accessDenied for
    // reading and writing alike.
    const Case cases[] = {
        {"missing file", Name(dir / "missing.txt"), CFile::modeRead, CFileException::fileNotFound,
         ERROR_FILE_NOT_FOUND},
        {"missing folder", Name(dir / "nowhere" / "x.txt"), CFile::modeCreate | CFile::modeWrite,
         CFileException::badPath, ERROR_PATH_NOT_FOUND},
        {"file used as folder", Name(dir / "plain.txt" / "x.txt"), CFile::modeRead, CFileException::badPath,
         ERROR_PATH_NOT_FOUND},
        {"folder opened for reading", Name(dir), CFile::modeRead, CFileException::accessDenied,
         ERROR_ACCESS_DENIED},
        {"folder opened for writing", Name(dir), CFile::modeCreate | CFile::modeWrite,
         CFileException::accessDenied, ERROR_ACCESS_DENIED},
        {"empty name", CString(u""), CFile::modeRead, CFileException::badPath, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        LONG osError = 0;
        EXPECT_EQ(OpenCause(c.name, c.flags, &osError), c.cause) << c.what;
        EXPECT_EQ(osError, c.osError) << c.what;
    }
    // The opening constructor throws the same exception.
    try {
        CFile file(Name(dir / "missing.txt"), CFile::modeRead);
        // Without this, a constructor that failed to throw would let the test pass unnoticed.
        ADD_FAILURE() << "opened a missing file";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e->m_strFileName, Name(dir / "missing.txt"));
        // The exception is thrown as a pointer, so the handler has to release it.
        e->Delete();
    }
}

TEST(File, PermissionDeniedIsAccessDenied) {
    fs::path dir = FreshDir("permission");
    fs::path secret = dir / "secret.txt";
    WriteBytes(secret, "x");
    // Only the owner may read the file, which is what shuts out the unprivileged child further
    // down.
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    const CString name = Name(secret);
    if (geteuid() != 0) {
        // Mode 0 refuses even the owner, unless that is root, so an ordinary user can test this in
        // the same process.
        ASSERT_EQ(chmod(secret.c_str(), 0), 0);
        EXPECT_EQ(OpenCause(name, CFile::modeRead), CFileException::accessDenied);
        return;
    }
    // Root may open anything: try as an unprivileged user in a child process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(200);
        }
        CFile file;
        CFileException error;
        // The exit status carries the result: 200 when privileges could not be dropped, 201 when
        // the open succeeded, otherwise the cause. _exit keeps the child from running the test
        // program's own exit handlers.
        _exit(file.Open(name, CFile::modeRead, &error) ? 201 : error.m_cause);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 200) {
        GTEST_SKIP() << "cannot drop privileges here";
    }
    EXPECT_EQ(WEXITSTATUS(status), CFileException::accessDenied);
}

TEST(File, ReadWriteSeekAndLengthUse64BitOffsets) {
    fs::path path = FreshDir("io") / "data.bin";
    CFile file(Name(path), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetLength(), 11u);
    // 11 - 5 = 6, the start of "world".
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(std::string(buf, 5), "world");
    // Reading at the end returns 0 and does not throw.
    EXPECT_EQ(file.Read(buf, sizeof buf), 0u);
    file.SeekToBegin();
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.Seek(2, CFile::current), 2u);

    // 5 GiB does not fit in 32 bits; an offset cut to 32 bits would come out as 1 GiB.
    const ULONGLONG far = 5ULL << 30;
    EXPECT_EQ(file.Seek(static_cast<LONGLONG>(far), CFile::begin), far);
    file.Write("!", 1);
    // One byte written at that offset makes the length one more than the offset; what lies between
    // is a gap.
    EXPECT_EQ(file.GetLength(), far + 1);
    EXPECT_EQ(file.SeekToEnd(), far + 1);
    // Cutting the file back to 4 bytes also keeps ReadBytes below from loading 5 GiB into memory.
    file.SetLength(4);
    EXPECT_EQ(file.GetLength(), 4u);
    EXPECT_EQ(file.GetPosition(), 4u) << "SetLength leaves the position at the new end";

    // This position is before the start of the file.
    EXPECT_EQ(FileCause([&] { file.Seek(-1, CFile::begin); }), CFileException::badSeek);
    file.Flush();
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(ReadBytes(path), "hell");
}

TEST(File, CreateTruncatesUnlessAskedNotTo) {
    fs::path path = FreshDir("create") / "keep.txt";
    WriteBytes(path, "abc");
    {
        // Each scope closes its file before the next open, which the exclusive default would
        // otherwise refuse.
        CFile file(Name(path), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(file.GetLength(), 3u);
    }
    {
        CFile file(Name(path), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(file.GetLength(), 0u);
    }
    // Opening for writing without modeCreate does not make a missing file.
    EXPECT_EQ(OpenCause(Name(path.parent_path() / "new.txt"), CFile::modeWrite),
              CFileException::fileNotFound);
}

TEST(File, WriteErrorsRaiseFileExceptions) {
    fs::path path = FreshDir("writes") / "ro.txt";
    WriteBytes(path, "abc");
    CFile reader(Name(path), CFile::modeRead);
    // The open succeeds; it is the write that fails, since the handle was opened for reading.
    EXPECT_EQ(FileCause([&] { reader.Write("x", 1); }), CFileException::accessDenied);

    // On Linux each write to this device fails for lack of space, which tests a full disk without
    // filling one. Elsewhere the rest of the test is skipped.
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    CFile full(u"/dev/full", CFile::modeWrite | CFile::shareDenyNone);
    EXPECT_EQ(FileCause([&] { full.Write("x", 1); }), CFileException::diskFull);
}

TEST(File, SharingModesAreEnforcedAmongOpens) {
    fs::path path = FreshDir("share") / "shared.txt";
    WriteBytes(path, "data");
    const CString name = Name(path);
    struct Case {
        const char* what;
        UINT first;
        UINT second;
        bool secondOpens;
    };
    // A pair coexists only if each side's access is permitted by the other's sharing. In the
    // fourth case the second open merely reads, but it denies writers while the first is one, so
    // it is refused.
    const Case cases[] = {
        {"compatibility mode is exclusive", CFile::modeRead, CFile::modeRead, false},
        {"exclusive writer keeps readers out", CFile::modeWrite | CFile::shareExclusive,
         CFile::modeRead | CFile::shareDenyWrite, false},
        {"readers denying writes coexist", CFile::modeRead | CFile::shareDenyWrite,
         CFile::modeRead | CFile::shareDenyWrite, true},
        {"a writer denying writes excludes them", CFile::modeWrite | CFile::shareDenyWrite,
         CFile::modeRead | CFile::shareDenyWrite, false},
        {"deny-none opens coexist", CFile::modeRead | CFile::shareDenyNone,
         CFile::modeWrite | CFile::shareDenyNone, true},
    };
    for (const Case& c : cases) {
        // Stays open while the second open is tried and closes at the end of the pass, so the next
        // case starts with the file free.
        CFile first(name, c.first);
        LONG osError = 0;
        int cause = OpenCause(name, c.second, &osError);
        if (c.secondOpens) {
            EXPECT_EQ(cause, -1) << c.what;
        } else {
            EXPECT_EQ(cause, CFileException::sharingViolation) << c.what;
            EXPECT_EQ(osError, ERROR_SHARING_VIOLATION) << c.what;
        }
    }
    // A refused open must not truncate the file the other holds.
    {
        CFile holder(name, CFile::modeRead | CFile::shareExclusive);
        // Sharing has to be settled before modeCreate empties the file; the check of the contents
        // after this scope would catch the wrong order.
        EXPECT_EQ(OpenCause(name, CFile::modeCreate | CFile::modeWrite), CFileException::sharingViolation);
    }
    EXPECT_EQ(ReadBytes(path), "data");
    EXPECT_EQ(OpenCause(name, CFile::modeRead), -1) << "the lock goes with the closed file";
}

TEST(File, BackslashesSeparateAndNamesAreUtf8OnDisk) {
    fs::path dir = FreshDir("names");
    fs::create_directories(dir / "sub");
    // Backslashes act as separators and the dot parts are resolved, so this leads to the file
    // directly under sub.
    CString name = Name(dir) + u"\\sub\\..\\sub\\.\\Grüße.tar.gz";
    CFile file(name, CFile::modeCreate | CFile::modeWrite);
    // The two non-ASCII letters take two bytes each in UTF-8. The literal is split because the e
    // after \x9F would be read as another hex digit.
    const fs::path onDisk = dir / "sub" /
                            "Gr\xC3\xBC\xC3\x9F"
                            "e.tar.gz";
    EXPECT_TRUE(fs::exists(onDisk));
    EXPECT_EQ(file.GetFilePath(), Name(onDisk));
    EXPECT_EQ(file.GetFileName(), u"Grüße.tar.gz");
    // The title loses just the last extension, so .tar stays.
    EXPECT_EQ(file.GetFileTitle(), u"Grüße.tar");
    // Changes the stored path and not the file on disk. The .. is resolved in the text, so the
    // folders need not exist.
    file.SetFilePath(u"/a/b/../c.txt");
    EXPECT_EQ(file.GetFilePath(), u"/a/c.txt");
    EXPECT_EQ(file.GetFileTitle(), u"c");
}

TEST(File, StatusReportsSizeTimesAndAttributes) {
    fs::path dir = FreshDir("status");
    fs::path path = dir / "ten.bin";
    WriteBytes(path, "0123456789");
    // The system's own answer serves as the reference for the times, compared in whole seconds.
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);

    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(Name(path), status));
    EXPECT_EQ(status.m_size, 10u);
    EXPECT_EQ(status.m_mtime, st.st_mtim.tv_sec);
    EXPECT_EQ(status.m_atime, st.st_atim.tv_sec);
    EXPECT_EQ(status.m_attribute, CFile::normal);
    EXPECT_EQ(std::u16string(status.m_szFullName), Name(path).str());

    CFile file(Name(path), CFile::modeRead);
    CFileStatus open;
    // The status of an open file must agree with the one looked up by name.
    ASSERT_TRUE(file.GetStatus(open));
    EXPECT_EQ(open.m_size, 10u);
    EXPECT_EQ(open.m_mtime, status.m_mtime);

    ASSERT_TRUE(CFile::GetStatus(Name(dir), status));
    EXPECT_TRUE(status.m_attribute & CFile::directory);
    WriteBytes(dir / ".hidden", "");
    ASSERT_EQ(chmod((dir / ".hidden").c_str(), 0444), 0);
    ASSERT_TRUE(CFile::GetStatus(Name(dir / ".hidden"), status));
    // The leading dot gives hidden and mode 0444 gives readOnly; the exact comparison also rules
    // out normal or other bits.
    EXPECT_EQ(status.m_attribute, CFile::hidden | CFile::readOnly);

    EXPECT_FALSE(CFile::GetStatus(Name(dir / "missing"), status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(File, RenameAndRemove) {
    fs::path dir = FreshDir("rename");
    WriteBytes(dir / "a.txt", "a");
    WriteBytes(dir / "b.txt", "b");
    CFile::Rename(Name(dir / "a.txt"), Name(dir / "c.txt"));
    EXPECT_FALSE(fs::exists(dir / "a.txt"));
    EXPECT_EQ(ReadBytes(dir / "c.txt"), "a");

    // An existing target is not replaced.
    try {
        CFile::Rename(Name(dir / "c.txt"), Name(dir / "b.txt"));
        ADD_FAILURE() << "replaced an existing file";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_lOsError, ERROR_ALREADY_EXISTS);
        // When the target is in the way, the exception names the source.
        EXPECT_EQ(e->m_strFileName, Name(dir / "c.txt"));
        e->Delete();
    }
    EXPECT_EQ(ReadBytes(dir / "b.txt"), "b");
    EXPECT_EQ(FileCause([&] { CFile::Rename(Name(dir / "gone.txt"), Name(dir / "x.txt")); }),
              CFileException::fileNotFound);
    // The source exists here, so badPath comes from the target's missing folder.
    EXPECT_EQ(FileCause([&] { CFile::Rename(Name(dir / "c.txt"), Name(dir / "no" / "x.txt")); }),
              CFileException::badPath);

    // The refused renames left the source in place, so it is still there to remove.
    CFile::Remove(Name(dir / "c.txt"));
    EXPECT_FALSE(fs::exists(dir / "c.txt"));
    EXPECT_EQ(FileCause([&] { CFile::Remove(Name(dir / "c.txt")); }), CFileException::fileNotFound);
    EXPECT_EQ(FileCause([&] { CFile::Remove(Name(dir / "no" / "c.txt")); }), CFileException::badPath);
    fs::create_directories(dir / "folder");
    EXPECT_EQ(FileCause([&] { CFile::Remove(Name(dir / "folder")); }), CFileException::accessDenied);
}

TEST(File, DuplicatesShareThePositionAndWrappedHandlesStayOpen) {
    fs::path path = FreshDir("dup") / "d.txt";
    CFile file(Name(path), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("abc", 3);
    // The duplicate is a separate object the caller must delete, but both have one position:
    // writing d through the copy moves the original from 3 to 4.
    CFile* copy = file.Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPosition(), 3u);
    copy->Write("d", 1);
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(copy->GetFilePath(), file.GetFilePath());
    delete copy;

    {
        // A file built from a handle borrows it, so the end of this scope must leave the original
        // open.
        CFile wrapped(file.m_hFile);
        EXPECT_EQ(wrapped.GetLength(), 4u);
    }
    EXPECT_EQ(file.GetLength(), 4u) << "a wrapped handle is not closed with its wrapper";
    file.Abort();
    // Aborting a file that is already closed does nothing.
    file.Abort();
    // With no open handle, Duplicate returns null and does not throw.
    EXPECT_EQ(file.Duplicate(), nullptr);
    EXPECT_EQ(ReadBytes(path), "abcd");
}

TEST(File, LockedRangesKeepOtherOpensOut) {
    fs::path path = FreshDir("lock") / "l.bin";
    WriteBytes(path, std::string(32, 'x'));
    // Both opens need shareDenyNone; with exclusive sharing the second would be refused before any
    // range is locked.
    const UINT flags = CFile::modeReadWrite | CFile::shareDenyNone;
    CFile a(Name(path), flags);
    CFile b(Name(path), flags);
    a.LockRange(0, 10);
    // Bytes 5 to 14 overlap the locked 0 to 9.
    EXPECT_EQ(FileCause([&] { b.LockRange(5, 10); }), CFileException::lockViolation);
    // Starts at the first byte after the locked range, so it must succeed; a refusal would throw
    // and fail the test.
    b.LockRange(10, 5);
    a.UnlockRange(0, 10);
    // Works only because the first file has released these bytes.
    b.LockRange(0, 5);
}
