/*
 * Checks the exception classes: who frees them, the throw helpers, the TRY and CATCH macros,
 * message texts, reporting, and the mapping of system error codes to causes. Exceptions travel as
 * pointers, so a handler that is done with one calls Delete, which frees it only if the object is
 * marked for auto-deletion. ReportError sends its text through a replaceable reporter and can draw
 * on a replaceable string loader. Both hooks are global state, so a test that installs one must
 * remove it, or later tests see its effect.
 */
#include "platform/base/Exceptions.h"
#include "platform/base/LastError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

namespace {
int g_destroyed = 0;

// The inherited constructors keep the argument that turns auto-deletion off, which the stack case
// below uses.
class CountedException : public CException {
public:
    using CException::CException;
    ~CountedException() override { ++g_destroyed; }
};

struct Shown {
    std::u16string text;
    UINT type = 0;
};

// Installs a reporter that records what it is asked to show, and removes it again.
class ReporterScope {
public:
    explicit ReporterScope(std::vector<Shown>& shown, int answer = IDCANCEL) {
        // The lambda holds a reference to the vector, so the vector must outlive this scope. Tests
        // declare it first, and it is therefore destroyed last.
        SetExceptionReporter([&shown, answer](LPCTSTR text, UINT type, UINT) {
            shown.push_back({text, type});
            return answer;
        });
    }
    // Passing null brings back the default reporter, not a previously installed one, so these
    // scopes must not be nested.
    ~ReporterScope() { SetExceptionReporter(nullptr); }
};

std::u16string Message(CException& e, UINT units = 256) {
    std::vector<TCHAR> buffer(units + 1, u'#');
    if (!e.GetErrorMessage(buffer.data(), units)) {
        return u"<none>";
    }
    return buffer.data();
}
} // namespace

TEST(Exception, DeleteFreesOnlyAutoDeletingExceptions) {
    // The counter is global and keeps its value when the tests are repeated in one process.
    g_destroyed = 0;
    try {
        throw new CountedException();
    } catch (CException* e) {
        e->Delete();
    }
    EXPECT_EQ(g_destroyed, 1);

    {
        CountedException onStack(FALSE);
        onStack.Delete(); // must not free a stack object
        EXPECT_EQ(g_destroyed, 1);
    }
    // The count rises here because the object left its scope, not because of Delete.
    EXPECT_EQ(g_destroyed, 2);
}

TEST(Exception, StatelessExceptionsAreSharedInstancesThatSurviveDelete) {
    CException* first = nullptr;
    try {
        AfxThrowMemoryException();
        ADD_FAILURE() << "nothing was thrown";
    } catch (CMemoryException* e) {
        // Kept for its address: the second throw must deliver the very same object, even though
        // Delete is called on it below.
        first = e;
        EXPECT_FALSE(e->m_bAutoDelete);
        e->Delete();
    }
    try {
        AfxThrowMemoryException();
        ADD_FAILURE() << "nothing was thrown the second time";
    } catch (CException* e) {
        EXPECT_EQ(e, first) << "no allocation is needed to report running out of memory";
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
        e->Delete();
    }
    // The helpers throw pointers, so the expected types are pointer types as well.
    EXPECT_THROW(AfxThrowNotSupportedException(), CNotSupportedException*);
    EXPECT_THROW(AfxThrowResourceException(), CResourceException*);
    EXPECT_THROW(AfxThrowUserException(), CUserException*);
}

TEST(Exception, MacrosCatchByClassAndRethrow) {
    // Stays 0 if no handler runs. The first handler names an unrelated class and must be passed
    // over, so the expected value is 2.
    int caughtAs = 0;
    TRY {
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, u"/tmp/a.log");
    }
    CATCH(CArchiveException, e) {
        caughtAs = 1;
        e->Delete();
    }
    AND_CATCH(CFileException, e) {
        caughtAs = 2;
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        EXPECT_EQ(e->m_lOsError, ERROR_DISK_FULL);
        EXPECT_EQ(e->m_strFileName, u"/tmp/a.log");
        e->Delete();
    }
    END_CATCH
    EXPECT_EQ(caughtAs, 2);

    int outer = 0;
    TRY{TRY{AfxThrowArchiveException(CArchiveException::badSchema, u"doc.dat");
}
CATCH_ALL(e) {
    // Passes the same object on to the outer handler, so this handler must not call Delete; the
    // outer one still reads the cause and frees it.
    THROW_LAST();
}
END_CATCH_ALL
}
CATCH(CArchiveException, e) {
    outer = e->m_cause;
    e->Delete();
}
END_CATCH
EXPECT_EQ(outer, CArchiveException::badSchema);

CException* thrown = new CUserException();
CException* caught = nullptr;
TRY {
    THROW(thrown);
}
CATCH_ALL(e) {
    // Only the address is kept for the comparison; after Delete the object must no longer be read.
    caught = e;
    e->Delete();
}
END_CATCH_ALL
EXPECT_EQ(caught, thrown);
}

TEST(Exception, MessagesNameTheFileAndFitTheBuffer) {
    CFileException named(CFileException::accessDenied, ERROR_ACCESS_DENIED, u"/data/x.txt");
    std::u16string text = Message(named);
    EXPECT_NE(text.find(u"/data/x.txt"), std::u16string::npos) << std::string(text.begin(), text.end());

    CFileException unnamed(CFileException::fileNotFound);
    text = Message(unnamed);
    // Without a file name, neither the placeholder nor a double blank around the gap may remain in
    // the text.
    EXPECT_EQ(text.find(u"%1"), std::u16string::npos);
    EXPECT_EQ(text.find(u"  "), std::u16string::npos);

    // Every cause has its own text.
    std::set<std::u16string> fileTexts;
    // The set drops equal texts, so its size reaches the number of causes only if no two share
    // one. The loop relies on the causes being consecutive from none to endOfFile; a new cause in
    // that range changes the 15.
    for (int cause = CFileException::none; cause <= CFileException::endOfFile; ++cause) {
        CFileException e(cause);
        fileTexts.insert(Message(e));
    }
    EXPECT_EQ(fileTexts.size(), 15u);
    std::set<std::u16string> archiveTexts;
    for (int cause = CArchiveException::none; cause <= CArchiveException::badSchema; ++cause) {
        CArchiveException e(cause, u"layout.grd");
        EXPECT_NE(Message(e).find(u"layout.grd"), std::u16string::npos) << cause;
        archiveTexts.insert(Message(e));
    }
    EXPECT_EQ(archiveTexts.size(), 8u);

    TCHAR small[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
    // The size counts the terminator: 5 units hold 4 characters and the null. The sixth unit lies
    // outside the given size and must keep its mark.
    EXPECT_TRUE(named.GetErrorMessage(small, 5));
    EXPECT_EQ(std::u16string(small), Message(named).substr(0, 4));
    EXPECT_EQ(small[5], u'#');
    // With size 0 there is no room even for the terminator, so the call must fail.
    EXPECT_FALSE(named.GetErrorMessage(small, 0));

    CUserException user;
    EXPECT_EQ(Message(user), u"<none>");
    CMemoryException memory;
    EXPECT_NE(Message(memory), u"<none>");
}

TEST(Exception, ReportErrorGoesThroughTheReporter) {
    std::vector<Shown> shown;
    // IDRETRY is the reporter's answer, and ReportError must hand it back to its caller unchanged.
    ReporterScope scope(shown, IDRETRY);
    CFileException e(CFileException::sharingViolation, ERROR_SHARING_VIOLATION, u"gps.log");
    EXPECT_EQ(e.ReportError(MB_RETRYCANCEL | MB_ICONEXCLAMATION), IDRETRY);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, Message(e));
    EXPECT_EQ(shown[0].type, MB_RETRYCANCEL | MB_ICONEXCLAMATION);

    // Without a text of its own the string resource is shown, else a generic text.
    SetStringResourceLoader([](UINT id, std::u16string& text) {
        // Knows a single id. Returning false for 4712 makes ReportError fall back to its generic
        // text.
        if (id != 4711) {
            return false;
        }
        text = u"From the string table.";
        return true;
    });
    // The base class has no message of its own, so the id passed to ReportError decides what is
    // shown.
    CException plain;
    plain.ReportError(MB_OK, 4711);
    plain.ReportError(MB_OK, 4712);
    // The loader is global and would otherwise stay active for later tests.
    SetStringResourceLoader(nullptr);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].text, u"From the string table.");
    EXPECT_FALSE(shown[2].text.empty());

    // The user has been told already: nothing is shown.
    CUserException user;
    // The answer is 0 and the reporter is not called, so the count stays at 3.
    EXPECT_EQ(user.ReportError(), 0);
    EXPECT_EQ(shown.size(), 3u);
}

TEST(Exception, DefaultReporterAnswersOk) {
    CNotSupportedException e;
    // No reporter is installed here, so the default one runs and prints to stderr. This depends on
    // earlier tests having removed theirs.
    testing::internal::CaptureStderr();
    EXPECT_EQ(e.ReportError(), IDOK);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("not supported"), std::string::npos) << printed;
}

TEST(Exception, OsErrorsAndErrnoValuesMapToCauses) {
    struct OsCase {
        LONG code;
        int cause;
    };
    // Several codes may share a cause, such as access denied and write protection. A code without
    // a cause of its own, like 123456, becomes genericException.
    const OsCase os[] = {
        {NO_ERROR, CFileException::none},
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_WRITE_PROTECT, CFileException::accessDenied},
        {ERROR_INVALID_HANDLE, CFileException::fileNotFound},
        {ERROR_BAD_FORMAT, CFileException::invalidFile},
        {ERROR_DIR_NOT_EMPTY, CFileException::removeCurrentDir},
        {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
        {ERROR_CRC, CFileException::hardIO},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {ERROR_ALREADY_EXISTS, CFileException::genericException},
        {123456, CFileException::genericException},
    };
    for (const OsCase& c : os) {
        EXPECT_EQ(CFileException::OsErrorToException(c.code), c.cause) << c.code;
    }
    struct ErrnoCase {
        int err;
        int cause;
    };
    // This mapping is separate from the one above and differs in places: EBADF gives invalidFile,
    // whereas ERROR_INVALID_HANDLE gives fileNotFound.
    const ErrnoCase errnos[] = {
        {0, CFileException::none},
        {ENOENT, CFileException::fileNotFound},
        {ENOTDIR, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles},
        {EACCES, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},
        {EBADF, CFileException::invalidFile},
        {ESPIPE, CFileException::badSeek},
        {EIO, CFileException::hardIO},
        {ENOSPC, CFileException::diskFull},
        {EXDEV, CFileException::genericException},
    };
    for (const ErrnoCase& c : errnos) {
        EXPECT_EQ(CFileException::ErrnoToException(c.err), c.cause) << c.err;
    }

    // Zero means no error, so both functions simply return and may be called without testing the
    // code first.
    EXPECT_NO_THROW(CFileException::ThrowOsError(0));
    EXPECT_NO_THROW(CFileException::ThrowErrno(0));
    try {
        CFileException::ThrowErrno(ENOSPC, u"full.bin");
        ADD_FAILURE() << "nothing was thrown";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        // The errno value is also translated: m_lOsError holds the matching system error code, not
        // ENOSPC itself.
        EXPECT_EQ(e->m_lOsError, ERROR_DISK_FULL);
        EXPECT_EQ(e->m_strFileName, u"full.bin");
        e->Delete();
    }
}

TEST(Exception, ClassRecordsFormTheFrameworkTree) {
    EXPECT_TRUE(RUNTIME_CLASS(CFileException)->IsDerivedFrom(RUNTIME_CLASS(CException)));
    EXPECT_TRUE(RUNTIME_CLASS(CArchiveException)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    // Both classes derive from CException but are siblings, so neither counts as derived from the
    // other.
    EXPECT_FALSE(RUNTIME_CLASS(CArchiveException)->IsDerivedFrom(RUNTIME_CLASS(CFileException)));
    CArchiveException e;
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CException)));
    // Having a class record is not enough for an archive; exceptions support type queries but not
    // serialization.
    EXPECT_FALSE(e.IsSerializable());
}
