// FindWindow across processes: a forked child shows a window; the parent finds it through the per-user
// rendezvous and brings it forward the way the program's second instance does.
#include "DisplayTestSupport.h"

#include "platform/base/TrustedFolder.h"
#include "platform/display/Rendezvous.h"
#include "platform/display/RendezvousText.h"
#include "platform/display/RuntimeFolder.h"
#include "support/ForkedChild.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"
#include "support/WholeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace displaytest;
using testsupport::ForkedChild;

namespace {

namespace fs = std::filesystem;

LRESULT RendezvousChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Forks a child that shows a top-level window of class "RendezvousMain" titled `title` (in `scope` when one
// is given), tells the parent through a pipe, and serves messages until killed: by the guard, at the latest.
// `beforeWindows` runs in the child first.
ForkedChild StartChild(const char16_t* title, const char* scope, void (*beforeWindows)() = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) {
        return ForkedChild();
    }
    ForkedChild child(fork());
    if (child.Pid() == 0) {
        close(fds[0]);
        if (scope) {
            setenv("DOLIVA_CONFIG_DIR", scope, 1);
        }
        if (beforeWindows) {
            beforeWindows();
        }
        WNDCLASSW wc{};
        wc.lpfnWndProc = RendezvousChildProc;
        wc.lpszClassName = u"RendezvousMain";
        RegisterClassW(&wc);
        wc.lpszClassName = u"RendezvousPopup";
        RegisterClassW(&wc);
        HWND main = CreateWindowExW(0, u"RendezvousMain", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                    300, 200, nullptr, nullptr, nullptr, nullptr);
        // A second, owned window that was active last.
        HWND popup = CreateWindowExW(0, u"RendezvousPopup", u"Popup", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100,
                                     main, nullptr, nullptr, nullptr);
        SetActiveWindow(popup);
        char ok = main ? 'y' : 'n';
        (void)!write(fds[1], &ok, 1);
        close(fds[1]);
        MSG msg{};
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageW(&msg);
        }
        _exit(0);
    }
    close(fds[1]);
    char ok = 0;
    bool ready = read(fds[0], &ok, 1) == 1 && ok == 'y';
    close(fds[0]);
    if (!ready) {
        return ForkedChild();
    }
    return child;
}

// What the second start does with the first's window, in the runtime folder XDG_RUNTIME_DIR names now.
void FindAndBringForwardAWindowOfAnotherProcess() {
    ForkedChild child = StartChild(u"First Instance", nullptr);
    ASSERT_TRUE(child.Started());
    HWND found = FindWindowW(u"rendezvousmain", nullptr);
    ASSERT_NE(found, nullptr);
    DWORD pid = 0;
    GetWindowThreadProcessId(found, &pid);
    EXPECT_EQ(pid, static_cast<DWORD>(child.Pid()));
    EXPECT_TRUE(IsWindow(found));
    char16_t title[64]{};
    GetWindowTextW(found, title, 64);
    EXPECT_EQ(std::u16string(title), u"First Instance");
    EXPECT_EQ(FindWindowW(nullptr, u"first instance"), found) << "titles match without regard to case";
    EXPECT_EQ(FindWindowW(u"RendezvousMain", u"Other"), nullptr);

    // What the second instance does: restore if minimised, then bring the last active popup forward.
    EXPECT_FALSE(IsIconic(found));
    ShowWindow(found, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(found));
    ShowWindow(found, SW_RESTORE);
    EXPECT_FALSE(IsIconic(found));
    HWND popup = GetLastActivePopup(found);
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup, found);
    char16_t popupTitle[64]{};
    GetWindowTextW(popup, popupTitle, 64);
    EXPECT_EQ(std::u16string(popupTitle), u"Popup");
    EXPECT_TRUE(SetForegroundWindow(popup));

    // Once the process is gone its windows are too, and its entry is cleaned away.
    const pid_t gone = child.Pid();
    child.Kill();
    EXPECT_FALSE(IsWindow(found));
    EXPECT_EQ(FindWindowW(u"RendezvousMain", nullptr), nullptr);
    std::string dir = std::string(std::getenv("XDG_RUNTIME_DIR"));
    int leftovers = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(std::to_string(gone), 0) == 0) {
            ++leftovers;
        }
    }
    EXPECT_EQ(leftovers, 0);
}

// Forking needs a process with no other threads yet, so the fixture's clock stays untouched. The runtime
// folder may lie as deep as a user's checkout or home puts it: past what a unix socket's path can hold.
TEST(DisplayRendezvous, FindsAndBringsForwardAWindowOfAnotherProcess) {
    {
        SCOPED_TRACE("the launcher's runtime folder");
        FindAndBringForwardAWindowOfAnotherProcess();
    }
    const fs::path deep = testsupport::ScratchDir() / std::string(60, 'd') / std::string(60, 'e');
    fs::create_directories(deep);
    ASSERT_GT(deep.string().size(), sizeof(sockaddr_un::sun_path));
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", deep.string());
    SCOPED_TRACE("a runtime folder of " + std::to_string(deep.string().size()) + " bytes");
    FindAndBringForwardAWindowOfAnotherProcess();
}

// A child whose socket's name is taken by a folder cannot serve it: it says so on standard error, naming
// the socket and why, and the window it lists is found but cannot be brought forward.
TEST(DisplayRendezvous, ASocketThatCannotBeServedIsSaid) {
    static std::string log;
    log = (testsupport::ScratchDir() / "unserved.stderr").string();
    ForkedChild child = StartChild(u"Unserved", nullptr, [] {
        const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(err, 2);
        const auto folder = RuntimeFolder::Open();
        if (folder) {
            mkdirat(folder->Fd(), (std::to_string(getpid()) + ".sock").c_str(), 0700);
        }
    });
    ASSERT_TRUE(child.Started());
    const std::string socket =
        RuntimeFolder::Open()->Shown(std::to_string(child.Pid()) + ".sock");
    std::string said;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         said.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        said = testsupport::ReadWholeFile(log);
    }
    EXPECT_EQ(said, "doliva: another start cannot find this one's windows: the socket " + socket +
                        " cannot be served (Address already in use)\n");
    HWND found = FindWindowW(u"RendezvousMain", u"Unserved");
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(ShowWindow(found, SW_MINIMIZE));
}

TEST(DisplayRendezvous, SeparateScopesDoNotSeeEachOther) {
    std::string other = (testsupport::ScratchDir() / "other-scope").string();
    ForkedChild child = StartChild(u"Scoped", other.c_str());
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(FindWindowW(u"RendezvousMain", nullptr), nullptr);
    std::string mine = std::getenv("DOLIVA_CONFIG_DIR") ? std::getenv("DOLIVA_CONFIG_DIR") : "";
    setenv("DOLIVA_CONFIG_DIR", other.c_str(), 1);
    EXPECT_NE(FindWindowW(u"RendezvousMain", nullptr), nullptr);
    if (mine.empty()) {
        unsetenv("DOLIVA_CONFIG_DIR");
    } else {
        setenv("DOLIVA_CONFIG_DIR", mine.c_str(), 1);
    }
}

fs::path FreshDir(const std::string& name) {
    fs::path dir = testsupport::ScratchDir() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

unsigned Mode(const fs::path& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Anyone may make a directory in /tmp first: only one that is this user's own, and no one else's to enter,
// is used. Another owner is given as the expected owner, which works whoever runs the test.
TEST(DisplayRendezvous, APrivateDirectoryIsThisUsersAloneAndNeverALink) {
    const fs::path dir = FreshDir("private");
    fs::create_directory(dir / "open");
    chmod((dir / "open").c_str(), 0777);
    fs::create_directory(dir / "group");
    chmod((dir / "group").c_str(), 0750);
    fs::create_directory(dir / "mine");
    chmod((dir / "mine").c_str(), 0700);
    fs::create_directory_symlink(dir / "mine", dir / "link");
    std::ofstream(dir / "file") << "x";
    const uid_t me = geteuid();
    const struct {
        std::string name;
        uid_t owner;
        std::string problem; // empty: fit
    } cases[] = {
        {"missing", me, ""},
        {"mine", me, ""},
        {"open", me, "can be reached by other users (mode 0777, owner "},
        {"group", me, "can be reached by other users (mode 0750, owner "},
        {"link", me, "is a symbolic link, owned by "},
        {"file", me, "is not a directory but a file owned by "},
        {"mine", me + 1, "belongs to another user, "},
        {"absent/below", me, "cannot be created"},
    };
    const int parent = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(parent, 0);
    for (const auto& c : cases) {
        const std::string path = (dir / c.name).string();
        std::string problem;
        const auto folder = RuntimeFolder::OpenPrivate(parent, dir.string(), c.name, c.owner, "TMPDIR", &problem);
        if (c.problem.empty()) {
            ASSERT_NE(folder, nullptr) << problem;
            EXPECT_EQ(folder->Path(), path);
            EXPECT_EQ(Mode(path), 0700u) << c.name;
        } else {
            EXPECT_EQ(folder, nullptr) << c.name;
            EXPECT_EQ(problem.rfind("the runtime directory " + path + " (under TMPDIR) ", 0), 0u)
                << "names the directory and the variable: " << problem;
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            if (c.name != "absent/below") {
                EXPECT_NE(problem.find("(uid " + std::to_string(me) + ")"), std::string::npos)
                    << "names the owner: " << problem;
            }
        }
    }
    close(parent);
    EXPECT_EQ(Mode(dir / "open"), 0777u) << "a refused directory is left as it is";
}

// Without XDG_RUNTIME_DIR (or with one naming a directory that is gone) the directory lies in the temporary
// folder; one made there by someone else is refused, and nothing planted in it is seen.
TEST(DisplayRendezvous, ARuntimeDirectoryMadeFirstBySomeoneElseIsRefused) {
    const fs::path tmp = FreshDir("tmpdir");
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (tmp / "gone").string());
    testsupport::ScopedEnv tmpdir("TMPDIR", tmp.string());
    const fs::path base = tmp / ("doliva-runtime-" + std::to_string(geteuid()));

    std::string problem = "unset";
    const auto folder = RuntimeFolder::Open(&problem);
    ASSERT_NE(folder, nullptr) << problem;
    EXPECT_EQ(problem, "");
    const std::string dir = folder->Path();
    ASSERT_EQ(fs::path(dir).parent_path(), base);
    EXPECT_EQ(Mode(base), 0700u);
    EXPECT_EQ(Mode(dir), 0700u);

    // Planted: an open directory with the window list of a live process (this test's parent).
    fs::remove_all(base);
    fs::create_directories(dir);
    chmod(base.c_str(), 0777);
    std::ofstream(fs::path(dir) / (std::to_string(getppid()) + ".windows"))
        << FormatWindowList({static_cast<int>(getppid()), "", {{0x10, true, false, u"Planted", u"Fake"}}});
    EXPECT_EQ(RuntimeFolder::Open(&problem), nullptr);
    EXPECT_NE(problem.find(base.string() + " (under TMPDIR) can be reached by other users"), std::string::npos)
        << problem;
    EXPECT_EQ(FindWindowW(u"Planted", nullptr), nullptr);
    ExclusiveFileLock lock;
    EXPECT_EQ(DisplayClaimInstance(u"Program", lock, &problem), InstanceClaim::kRefused);
    EXPECT_NE(problem.find(base.string()), std::string::npos) << problem;
    EXPECT_FALSE(lock.Held());
}

// Without XDG_RUNTIME_DIR or TMPDIR the directory lies in the user's cache folder, made when a fresh home has
// none, never in /tmp; with no home folder at all there is none, and the problem says so.
TEST(DisplayRendezvous, WithoutASessionOrTemporaryFolderTheDirectoryLiesInTheCacheFolder) {
    const fs::path root = FreshDir("no-session");
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    testsupport::ScopedEnv tmpdir("TMPDIR", nullptr);
    fs::create_directories(root / "home");
    struct Case {
        const char* name;
        const char* cache; // XDG_CACHE_HOME under root, or none
        const char* home;  // HOME under root, or none
        const char* base;  // where doliva-runtime-<uid> lies under root, or none
    };
    for (const Case& c : {Case{"chosen cache", "cache", "home", "cache"},
                          Case{"home's cache, made", nullptr, "home", "home/.cache"},
                          Case{"no home", nullptr, nullptr, nullptr}}) {
        testsupport::ScopedEnv cache("XDG_CACHE_HOME", c.cache ? (root / c.cache).c_str() : nullptr);
        testsupport::ScopedEnv home("HOME", c.home ? (root / c.home).c_str() : nullptr);
        std::string problem;
        const auto folder = RuntimeFolder::Open(&problem);
        const std::string dir = folder ? folder->Path() : "";
        if (c.base) {
            EXPECT_EQ(problem, "") << c.name;
            EXPECT_EQ(fs::path(dir).parent_path(),
                      root / c.base / ("doliva-runtime-" + std::to_string(geteuid())))
                << c.name;
            EXPECT_EQ(Mode(root / c.base), 0700u) << c.name;
        } else {
            EXPECT_EQ(dir, "") << c.name;
            EXPECT_NE(problem.find("no home folder"), std::string::npos) << c.name << ": " << problem;
        }
    }
}

// A window list whose process is gone and whose id another user's process has taken since is stale, not a
// window to find (as root the child drops to another user and names its parent; otherwise it names init).
TEST(DisplayRendezvous, AListWhoseProcessIdBelongsToAnotherUserIsStale) {
    std::string why;
    const fs::path runtime = testsupport::FolderForAnotherUser("doliva-stale", why);
    if (runtime.empty()) {
        GTEST_SKIP() << why;
    }
    if (geteuid() == 0) {
        ASSERT_EQ(chown(runtime.c_str(), 65534, 65534), 0);
    }
    fflush(nullptr);
    const pid_t parent = getpid();
    ForkedChild child(fork());
    if (child.Pid() == 0) {
        pid_t other = 1;
        if (geteuid() == 0) {
            other = parent;
            if (setgid(65534) != 0 || setuid(65534) != 0) {
                _exit(2);
            }
        }
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const auto folder = RuntimeFolder::Open();
        if (!folder) {
            _exit(3);
        }
        const std::string list = folder->Shown(std::to_string(other) + ".windows");
        std::ofstream(list) << FormatWindowList(
            {static_cast<int>(other), "", {{0x10, true, false, u"Stale", u""}}});
        const bool found = FindWindowW(u"Stale", nullptr) != nullptr;
        const bool kept = access(list.c_str(), F_OK) == 0;
        _exit(found ? 4 : kept ? 5 : 0);
    }
    const int status = child.Wait();
    std::error_code ec;
    fs::remove_all(runtime, ec);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2, 3: set-up; 4: found; 5: not cleaned away";
}

// Root, started with another user's folder as its XDG_RUNTIME_DIR or TMPDIR while she swaps root's runtime
// directory there with her link to a folder of root's, again and again: no start makes, truncates or removes
// anything through the link. Judged as a process with more rights, her folder is refused with a sentence
// that names it, her and the variable; played as a plain process, root's directory is used as opened.
TEST(DisplayRendezvous, ALinkSwappedInForTheRuntimeDirectoryIsNeverFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can play another user (in a child) and be the one attacked";
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = RendezvousChildProc;
    wc.lpszClassName = u"RendezvousSwapped";
    RegisterClassW(&wc);
    struct RightsForTest {
        explicit RightsForTest(bool more) { SetProcessHasMoreRightsForTests(more); }
        ~RightsForTest() { SetProcessHasMoreRightsForTests(std::nullopt); }
    };
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        for (const bool judged : {true, false}) {
            SCOPED_TRACE(std::string(variable) + (judged ? ", judged" : ", not judged"));
            std::string why;
            const fs::path hers = testsupport::FolderForAnotherUser("doliva-swap", why);
            if (hers.empty()) {
                GTEST_SKIP() << why;
            }
            const fs::path victim = testsupport::NewScratchFolder("victim");
            std::ofstream(victim / "secret") << "root's alone";
            chmod((victim / "secret").c_str(), 0600);
            const bool runtime = std::string(variable) == "XDG_RUNTIME_DIR";
            // The name root's directory has in her folder, from a start in a folder of root's own.
            std::string name = "doliva-runtime-0";
            if (runtime) {
                testsupport::ScopedEnv own("XDG_RUNTIME_DIR", testsupport::NewScratchFolder("own").string());
                const auto folder = RuntimeFolder::Open();
                ASSERT_NE(folder, nullptr);
                name = fs::path(folder->Path()).filename().string();
            }
            ASSERT_EQ(mkdir((hers / name).c_str(), 0700), 0); // root's, from an earlier start
            ASSERT_EQ(chown(hers.c_str(), 65534, 65534), 0);
            testsupport::ScopedEnv runtimeDir("XDG_RUNTIME_DIR",
                                              runtime ? hers.string() : (hers / "gone").string());
            testsupport::ScopedEnv tmpdir("TMPDIR", hers.string());
            const RightsForTest rights(judged);

            const std::string real = (hers / name).string(), link = (hers / "link").string();
            fflush(nullptr);
            ForkedChild swapper(fork());
            if (swapper.Pid() == 0) {
                if (setgid(65534) != 0 || setuid(65534) != 0 || symlink(victim.c_str(), link.c_str()) != 0) {
                    _exit(2);
                }
                for (;;) {
                    syscall(SYS_renameat2, AT_FDCWD, real.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
                }
            }
            ASSERT_TRUE(swapper.Started());
            int claimed = 0;
            std::string problem;
            for (int start = 0; start < 200; ++start) {
                ExclusiveFileLock lock;
                claimed += DisplayClaimInstance(u"Swapped", lock, &problem) == InstanceClaim::kClaimed;
                HWND window = CreateWindowExW(0, u"RendezvousSwapped", u"Swapped", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                              0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
                DestroyWindow(window);
            }
            swapper.Kill();
            std::vector<std::string> inVictim;
            for (const auto& entry : fs::directory_iterator(victim)) {
                inVictim.push_back(entry.path().filename().string());
            }
            EXPECT_EQ(inVictim, std::vector<std::string>{"secret"});
            EXPECT_EQ(testsupport::ReadWholeFile(victim / "secret"), "root's alone");
            if (judged) {
                EXPECT_EQ(claimed, 0);
                EXPECT_NE(problem.find(hers.string() + " (from " + variable + ") is not used"),
                          std::string::npos)
                    << problem;
                EXPECT_NE(problem.find("nobody"), std::string::npos) << "names her: " << problem;
            } else {
                EXPECT_GT(claimed, 0) << "root's own directory is used whenever it is the one in place";
            }
            std::error_code ec;
            fs::remove_all(hers, ec);
        }
    }
}

// The lock goes with the claim, not the process: a second claim of the same program waits for the first.
TEST(DisplayRendezvous, OneRunningCopyOfAProgramAtATime) {
    ExclusiveFileLock first, second, other;
    std::string problem;
    EXPECT_EQ(DisplayClaimInstance(u"Program", first, &problem), InstanceClaim::kClaimed) << problem;
    EXPECT_EQ(DisplayClaimInstance(u"Program", second, &problem), InstanceClaim::kRunning);
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(DisplayClaimInstance(u"Other", other, &problem), InstanceClaim::kClaimed);
    first.Release();
    EXPECT_EQ(DisplayClaimInstance(u"Program", second, &problem), InstanceClaim::kClaimed);
}

// Two copies on the same settings find each other however the directory is written: relative to where each
// was started, with a trailing slash, or through a link.
TEST(DisplayRendezvous, TheSameSettingsWrittenDifferentlyAreOneCopy) {
    const fs::path settings = FreshDir("same-settings");
    const fs::path link = settings.parent_path() / "same-settings-link";
    fs::remove(link);
    fs::create_directory_symlink(settings, link);
    const std::string spellings[] = {settings.string() + "/",
                                     (settings / ".." / settings.filename()).string(), link.string()};
    ExclusiveFileLock first;
    std::string problem;
    {
        testsupport::ScopedEnv config("DOLIVA_CONFIG_DIR", settings.string());
        ASSERT_EQ(DisplayClaimInstance(u"Program", first, &problem), InstanceClaim::kClaimed) << problem;
    }
    for (const std::string& spelling : spellings) {
        testsupport::ScopedEnv config("DOLIVA_CONFIG_DIR", spelling);
        ExclusiveFileLock second;
        EXPECT_EQ(DisplayClaimInstance(u"Program", second, &problem), InstanceClaim::kRunning) << spelling;
    }
}

// What other processes write is read strictly: an id that is no process, a header or line that is not one,
// a request for a command that does not exist. What is accepted writes back the same.
TEST(DisplayRendezvous, WindowListsAndRequestsReadOnlyWhatFits) {
    const RendezvousWindowList list{
        4242,
        "12345",
        {{0xabc, true, true, u"Cls\\tab\t", u"T\u00EFtle\nline\r"}, {0x1, false, false, u"", u""}}};
    const std::string text = FormatWindowList(list);
    RendezvousWindowList read;
    ASSERT_TRUE(ParseWindowList(text, &read));
    EXPECT_EQ(read, list);
    ASSERT_TRUE(ParseWindowList(text + "junk\nzz\tv-\ta\tb\n1\tv-\ta\n", &read));
    EXPECT_EQ(read.windows.size(), 2u) << "lines that are not windows are skipped";
    for (const char* bad :
         {"doliva-windows 1 0 x\n", "doliva-windows 1 -5 x\n", "doliva-windows 1 2147483648\n",
          "doliva-windows 2 42 x\n", "doliva-windows 1 42 x y\n", "other 1 42\n", ""}) {
        EXPECT_FALSE(ParseWindowList(bad, &read)) << bad;
    }
    EXPECT_FALSE(ParseWindowList("doliva-windows 1 42\n" + std::string(kMaxWindowListBytes, 'x'), &read));

    const struct {
        const char* line;
        bool ok;
    } requests[] = {
        {"iconic 1f", true},
        {"show 1f 9", true},
        {"show 1f 11", true},
        {"show 1f 12", false},
        {"show 1f -1", false},
        {"show 1f", false},
        {"popup 1f 3", false},
        {"raise 1f", false},
        {"iconic", false},
        {"iconic 1g", false},
        {"iconic 12345678901234567", false},
        {"", false},
    };
    for (const auto& r : requests) {
        RendezvousRequest request;
        EXPECT_EQ(ParseRequest(r.line, &request), r.ok) << r.line;
        if (r.ok) {
            EXPECT_EQ(FormatRequest(request), r.line);
        }
    }
}

} // namespace
