/*
 * Tests the application object and the two kinds of framework threads by driving them through
 * their public calls and then looking at the result from outside. Profile settings and the recent
 * file list are written through CWinApp and read back with plain registry calls, so a mistake
 * shared by the getters and setters would still show. The start-up tests call AfxWinInit or
 * AfxWinMain after constructing an application, because both work on the one that already exists.
 * The thread tests create their threads suspended, take over ownership of the thread object, and
 * then learn the outcome from atomics and the exit code.
 */
#include "FrameworkTestSupport.h"

#include "platform/display/MessageBox.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Ticks.h"
#include "platform/registry/Registry.h"

#include <atomic>
#include <string>
#include <vector>

using namespace fwtest;

namespace {

// Bypasses CWinApp to show what is really stored. The two marker texts differ, so a failed
// comparison tells a missing key from a missing value.
std::u16string ReadRegString(LPCWSTR subKey, LPCWSTR value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return u"<no key>";
    }
    WCHAR buffer[256] = {};
    // The registry counts bytes, not characters: 256 WCHARs make 512. Text that does not fit makes
    // the query fail and comes back as the missing-value marker.
    DWORD size = sizeof buffer;
    DWORD type = 0;
    LONG rc = RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::u16string(buffer) : u"<no value>";
}

DWORD ReadRegDword(LPCWSTR subKey, LPCWSTR value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        // As with the text reader, the failure numbers differ: 0xDEAD means the key did not open,
        // 0xBEEF that the value could not be read.
        return 0xDEADu;
    }
    DWORD data = 0;
    DWORD size = sizeof data;
    LONG rc = RegQueryValueExW(key, value, nullptr, nullptr, reinterpret_cast<LPBYTE>(&data), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? data : 0xBEEFu;
}

using AppTest = FrameworkTest;

TEST_F(AppTest, ProfileFunctionsWriteUnderRegistryKeyAndApplication) {
    CWinApp app(u"Doliva");
    app.SetRegistryKey(u"Halvorn");
    EXPECT_EQ(std::u16string(app.m_pszProfileName), u"Doliva");
    app.WriteProfileString(u"Clock", nullptr, nullptr); // a fresh section, also when the test is repeated
    // The default 3 differs from the 2 stored below, so the two reads of Mode tell an absent value
    // from a stored one.
    EXPECT_EQ(app.GetProfileInt(u"Clock", u"Mode", 3), 3u);
    ASSERT_TRUE(app.WriteProfileInt(u"Clock", u"Mode", 2));
    ASSERT_TRUE(app.WriteProfileString(u"Clock", u"Zone", u"UTC"));
    EXPECT_EQ(ReadRegDword(u"Software\\Halvorn\\Doliva\\Clock", u"Mode"), 2u);
    EXPECT_EQ(ReadRegString(u"Software\\Halvorn\\Doliva\\Clock", u"Zone"), u"UTC");
    EXPECT_EQ(app.GetProfileInt(u"Clock", u"Mode", 3), 2u);
    EXPECT_EQ(app.GetProfileString(u"Clock", u"Zone"), CString(u"UTC"));
    BYTE bytes[] = {9, 8, 7};
    ASSERT_TRUE(app.WriteProfileBinary(u"Clock", u"Blob", bytes, 3));
    // GetProfileBinary allocates the array and the caller owns it, hence the delete[] once the
    // bytes are compared.
    LPBYTE data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(app.GetProfileBinary(u"Clock", u"Blob", &data, &size));
    EXPECT_EQ(std::vector<BYTE>(data, data + size), std::vector<BYTE>(bytes, bytes + 3));
    delete[] data;
    // The section key comes back open, and closing it is up to the caller.
    HKEY section = app.GetSectionKey(u"Clock");
    EXPECT_NE(section, nullptr);
    RegCloseKey(section);
}

TEST_F(AppTest, RecentFileListKeepsMostRecentFirstAndPersists) {
    {
        // The block ends this application before the second one is constructed, so what the second
        // one lists can only come from the registry.
        CWinApp app(u"Doliva");
        app.SetRegistryKey(u"Halvorn");
        app.LoadStdProfileSettings(3);
        ASSERT_NE(app.m_pRecentFileList, nullptr);
        app.AddToRecentFileList(u"/data/a.pex");
        app.AddToRecentFileList(u"/data/b.pex");
        app.AddToRecentFileList(u"/data/c.pex");
        app.AddToRecentFileList(u"/DATA/A.PEX"); // the same file again moves up
        app.AddToRecentFileList(u"/data/d.pex"); // pushes the oldest out
        // After a, b and c the list is c, b, a. A.PEX matches a.pex despite the case and moves up
        // in its new spelling, giving A, c, b; then d makes it d, A, c and b drops out.
        CRecentFileList& list = *app.m_pRecentFileList;
        EXPECT_EQ(list[0], CString(u"/data/d.pex"));
        EXPECT_EQ(list[1], CString(u"/DATA/A.PEX"));
        EXPECT_EQ(list[2], CString(u"/data/c.pex"));
        app.SaveStdProfileSettings();
    }
    // Value names count from 1 and list indexes from 0, so list[2] is stored as File3.
    EXPECT_EQ(ReadRegString(u"Software\\Halvorn\\Doliva\\Recent File List", u"File1"), u"/data/d.pex");
    EXPECT_EQ(ReadRegString(u"Software\\Halvorn\\Doliva\\Recent File List", u"File3"), u"/data/c.pex");
    CWinApp again(u"Doliva");
    again.SetRegistryKey(u"Halvorn");
    // Four slots for three stored names: the last one must stay empty.
    again.LoadStdProfileSettings(4);
    EXPECT_EQ((*again.m_pRecentFileList)[1], CString(u"/DATA/A.PEX"));
    EXPECT_TRUE((*again.m_pRecentFileList)[3].IsEmpty());
}

TEST_F(AppTest, CommandLineSelectsTheShellCommand) {
    struct Case {
        std::vector<const char*> args;
        int command;
        const char16_t* file;
    };
    // Both a path and a switch may begin with a slash: /home/user/log.pex has to be taken as a
    // file, /Unregister as an option.
    const Case cases[] = {
        {{"prog"}, CCommandLineInfo::FileNew, u""},
        {{"prog", "/home/user/log.pex"}, CCommandLineInfo::FileOpen, u"/home/user/log.pex"},
        {{"prog", "-p", "x.pex"}, CCommandLineInfo::FilePrint, u"x.pex"},
        {{"prog", "/Unregister"}, CCommandLineInfo::AppUnregister, u""},
    };
    for (const Case& c : cases) {
        CWinApp app(u"Doliva");
        std::vector<char*> argv;
        for (const char* a : c.args) {
            argv.push_back(const_cast<char*>(a));
        }
        // Must come before ParseCommandLine, which takes no arguments of its own and reads the
        // ones handed over here.
        ASSERT_TRUE(AfxWinInit(static_cast<int>(argv.size()), argv.data()));
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(static_cast<int>(info.m_nShellCommand), c.command);
        EXPECT_EQ(info.m_strFileName, CString(c.file));
    }
}

TEST_F(AppTest, WinInitNamesTheProgramFromItsModule) {
    // Constructed without a name, so AfxWinInit has to supply one. It must come from the module
    // and not from argv[0], which is why that says something else.
    CWinApp app;
    char arg0[] = "ignored";
    char* argv[] = {arg0};
    ASSERT_TRUE(AfxWinInit(1, argv));
    ASSERT_NE(app.m_pszExeName, nullptr);
    EXPECT_EQ(std::u16string(app.m_pszExeName), u"test_platform_framework");
    EXPECT_EQ(std::u16string(app.m_pszAppName), u"test_platform_framework");
    std::u16string help(app.m_pszHelpFilePath);
    // The expected ending has 28 characters: the slash, 23 for the program name and 4 for the
    // extension.
    EXPECT_EQ(help.substr(help.size() - 28), u"/test_platform_framework.HLP");
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetThread(), &app);
}

TEST_F(AppTest, ModuleFileNameTruncatesIntoSmallBuffers) {
    WCHAR full[4096];
    DWORD length = GetModuleFileNameW(nullptr, full, 4096);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(full[0], u'/');
    WCHAR small[5];
    // Cleared so that the error checked below can only stem from the truncating call.
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Five places hold four characters and the terminator, although the call returns the buffer
    // size 5.
    EXPECT_EQ(std::u16string(small), std::u16string(full, 4));
    EXPECT_EQ(GetModuleHandleW(nullptr), AfxGetInstanceHandle());
    EXPECT_EQ(GetModuleHandleW(u"other.dll"), nullptr);
}

// A program with several frames: its message boxes belong to the frame the user works in, else the main one.
TEST_F(AppTest, AMessageBoxBelongsToTheActiveFrame) {
    CWinApp app(u"Doliva");
    CWnd main;
    CWnd other;
    for (CWnd* frame : {&main, &other}) {
        ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), u"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 200, 100), nullptr, 0));
    }
    app.m_pMainWnd = &main;
    HWND owner = nullptr;
    const MessageBoxResponder previous =
        DisplaySetMessageBoxResponder([&](HWND hwnd, const std::u16string&, const std::u16string&, UINT) {
            // Stands in for the user: notes which window owns the box and answers at once, so
            // nothing blocks.
            owner = hwnd;
            return IDOK;
        });
    ::SetActiveWindow(other.GetSafeHwnd());
    AfxMessageBox(u"over the other frame");
    EXPECT_EQ(owner, other.GetSafeHwnd());
    ::SetActiveWindow(main.GetSafeHwnd());
    AfxMessageBox(u"over the main frame");
    EXPECT_EQ(owner, main.GetSafeHwnd());
    // The responder refers to the local owner, so it must be replaced before this function
    // returns.
    DisplaySetMessageBoxResponder(previous);
    app.m_pMainWnd = nullptr;
    other.DestroyWindow();
    main.DestroyWindow();
}

// Returns FALSE from InitInstance so that the message loop is skipped; 17 is a result no default
// would give.
class ExitingApp : public CWinApp {
public:
    BOOL InitInstance() override { return FALSE; }
    int ExitInstance() override { return 17; }
};

TEST_F(AppTest, WinMainAnswersExitInstanceWhenInitInstanceFails) {
    ExitingApp app;
    char arg0[] = "prog";
    char* argv[] = {arg0};
    EXPECT_EQ(AfxWinMain(1, argv), 17);
}

// The return value becomes the thread's exit code. The parameter points to a local of the test,
// which therefore has to wait for the thread before it returns.
UINT WorkerProc(LPVOID param) {
    static_cast<std::atomic<int>*>(param)->store(1);
    return 42;
}

TEST_F(AppTest, WorkerThreadRunsAndCanBeJoined) {
    std::atomic<int> ran{0};
    // Started suspended so that m_bAutoDelete can be cleared before the thread runs. Otherwise the
    // object could delete itself at the end, and the later use of m_hThread and the delete would
    // touch freed memory.
    CWinThread* thread = AfxBeginThread(&WorkerProc, &ran, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    // The timeout is the expected result here: it shows the thread really is suspended.
    EXPECT_EQ(::WaitForSingleObject(thread->m_hThread, 50), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(ran.load(), 0);
    thread->ResumeThread();
    ASSERT_EQ(::WaitForSingleObject(thread->m_hThread, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    ASSERT_TRUE(::GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(ran.load(), 1);
    delete thread;
}

#define WM_TEST_THREAD (WM_APP + 1)

class UiThread : public CWinThread {
    DECLARE_DYNCREATE(UiThread)

public:
    // Static because AfxBeginThread creates the object from its runtime class, and atomic because
    // the thread writes what the test reads.
    static std::atomic<int> received;
    static std::atomic<bool> idled;
    BOOL InitInstance() override { return TRUE; }
    // The base class returns the WM_QUIT code, so the sum shows both that this override ran and
    // that the code got through.
    int ExitInstance() override { return 5 + CWinThread::ExitInstance(); }
    BOOL OnIdle(LONG count) override {
        idled = true;
        return CWinThread::OnIdle(count);
    }
    void OnTestMessage(WPARAM w, LPARAM) {
        received += static_cast<int>(w);
        ::PostQuitMessage(3);
    }
    DECLARE_MESSAGE_MAP()
};

std::atomic<int> UiThread::received{0};
std::atomic<bool> UiThread::idled{false};
IMPLEMENT_DYNCREATE(UiThread, CWinThread)

BEGIN_MESSAGE_MAP(UiThread, CWinThread)
ON_THREAD_MESSAGE(WM_TEST_THREAD, OnTestMessage)
END_MESSAGE_MAP()

TEST_F(AppTest, UserInterfaceThreadDispatchesThreadMessagesUntilQuit) {
    // Statics outlive a test, so a repeated run would otherwise start with old values.
    UiThread::received = 0;
    UiThread::idled = false;
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(UiThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    // Both waits below are bounded, at about 2000 x 5 ms = 10 s for the idle state and 1000 x 5 ms
    // = 5 s for posting, so a stuck thread fails the test instead of hanging it.
    thread->ResumeThread();
    // An empty queue makes the thread idle; a message posted before that would be taken first.
    for (int i = 0; i < 2000 && !UiThread::idled.load(); ++i) {
        ::Sleep(5);
    }
    // The thread's queue exists once it looks at it; keep posting until the message is taken.
    for (int i = 0; i < 1000 && !thread->PostThreadMessageW(WM_TEST_THREAD, 4, 0); ++i) {
        ::Sleep(5);
    }
    ASSERT_EQ(::WaitForSingleObject(thread->m_hThread, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    ASSERT_TRUE(::GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(code, 8u); // ExitInstance: 5 + the WM_QUIT code 3
    // The posting loop stops at its first success, so the 4 is added once; a second delivery would
    // give 8.
    EXPECT_EQ(UiThread::received.load(), 4);
    EXPECT_TRUE(UiThread::idled.load());
    delete thread;
}

} // namespace
