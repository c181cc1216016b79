// Top-level windows of this user's other processes: the runtime directory (Rendezvous.h) where each process
// keeps a list of its top-level windows ("<pid>.windows") and a unix socket ("<pid>.sock") through which
// another process asks it to bring a window forward, restore it, or tells whether it is minimised and which
// popup it last activated. Entries of processes that are gone are removed by whoever notices.
#include "platform/display/Rendezvous.h"

#include "platform/base/CodePage.h"
#include "platform/display/DisplayInternal.h"
#include "platform/display/RendezvousText.h"
#include "platform/display/RuntimeFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace display_detail {
namespace {

using Entry = RendezvousWindow;
using Folder = std::shared_ptr<const RuntimeFolder>;

std::string ListName(pid_t pid) {
    return std::to_string(pid) + ".windows";
}

std::string SocketName(pid_t pid) {
    return std::to_string(pid) + ".sock";
}

// Stands in, within this process, for a window that another process owns. The pid together with
// the start time identifies the owner, since a pid alone can be given to a new process; `remote`
// is the window's handle in the owner, which means nothing here.
struct Proxy {
    pid_t pid = 0;
    std::string start;
    Folder folder;
    std::uintptr_t remote = 0;
    std::u16string cls;
    std::u16string title;
};

// The mutex guards the shared bookkeeping below. Callers copy what they need under it and do file
// and socket work after letting it go, so a slow peer does not hold up the other threads.
struct State {
    std::mutex mutex;
    Folder writtenFolder;    // where this process's list was last written
    std::string writtenText; // and what
    // A forked child inherits a copy of this state; the differing pid is what tells it that it has
    // not yet written a list of its own.
    pid_t writtenPid = 0;
    // The server.
    pid_t serverPid = 0;
    // The folder the server thread should be listening in. EnsureServer changes it under the mutex
    // and then writes to wakeFd, because the thread may be blocked in poll and would not look
    // otherwise.
    Folder serverFolder;
    int wakeFd = -1;
    // Foreign windows seen through FindWindow.
    std::map<HWND, Proxy> proxies;
    // First value handed out as a proxy handle. IsForeignHandle turns away anything lower without
    // taking the lock, so the two constants must stay equal.
    std::uintptr_t nextProxy = 0x40000000;
};

State& S() {
    // Allocated and not freed, so the detached server thread can still use it while static objects
    // are being destroyed at exit.
    static State* s = [] {
        auto* state = new State;
        // Taking the mutex before a fork means no other thread holds it at that moment. Without
        // this the child could inherit a locked mutex whose owner does not exist there; parent and
        // child each unlock their own copy.
        pthread_atfork([] { S().mutex.lock(); }, [] { S().mutex.unlock(); }, [] { S().mutex.unlock(); });
        return state;
    }();
    return *s;
}

Folder Scope() {
    return RuntimeFolder::Open();
}

// Compares paths, not pointers, so two separate openings of one directory count as the same. A
// null on either side gives false, even when both are null.
bool SameFolder(const Folder& a, const Folder& b) {
    return a && b && a->Path() == b->Path();
}

std::string StartTime(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself hold spaces or a ')', as in "42 (a) b)
    // S 1 ...", so the search is for the last ')'. Skipping two characters lands on field 3, the
    // state.
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return {};
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Field 22 overall; the 20th after the command name.
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    return field;
}

// The directory is this user's alone, so a process of another user (EPERM) has taken over a gone one's id.
bool Alive(pid_t pid, const std::string& start) {
    // Signal 0 delivers nothing and only checks that the process can be signalled. The test for
    // pid <= 0 comes first because kill would take such values as a process group or as every
    // process.
    if (pid <= 0 || kill(pid, 0) != 0) {
        return false;
    }
    // With no recorded start time the pid alone decides. Otherwise a process that was given the
    // same pid later has another start time and counts as gone.
    return start.empty() || StartTime(pid) == start;
}

// The output arguments are written only on success, after the whole text has been parsed.
bool ReadList(const RuntimeFolder& folder, const std::string& name, pid_t& pid, std::string& start,
              std::vector<Entry>& entries) {
    // O_NONBLOCK keeps the open from hanging should the name be a FIFO, and O_NOFOLLOW refuses a
    // symbolic link. The fstat below then lets only a regular file through.
    const int fd = openat(folder.Fd(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    // One byte more than the limit, so that a file that is too long yields a text longer than the
    // limit instead of one cut to exactly the allowed size.
    std::string text(kMaxWindowListBytes + 1, '\0');
    std::size_t got = 0;
    // A read may return less than asked, so it goes on until end of file or a full buffer. An
    // interrupted read is simply repeated.
    for (ssize_t n; got < text.size() && (n = read(fd, text.data() + got, text.size() - got)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    text.resize(got);
    RendezvousWindowList list;
    if (!ParseWindowList(text, &list)) {
        return false;
    }
    pid = list.pid;
    start = std::move(list.start);
    entries = std::move(list.windows);
    return true;
}

// Failures are ignored: a file may be missing already, for instance because another process
// noticed the same dead entry first.
void RemoveEntry(const RuntimeFolder& folder, pid_t pid) {
    unlinkat(folder.Fd(), ListName(pid).c_str(), 0);
    unlinkat(folder.Fd(), SocketName(pid).c_str(), 0);
}

// A new file, never one that was there (a link or a file left by a process that ended), then renamed over
// `name`.
bool WriteAtomically(const RuntimeFolder& folder, const std::string& name, const std::string& text) {
    // The temporary name ends in ".tmp", so ListNames, which looks for the ending ".windows", does
    // not pick up a half-written list.
    const std::string tmp = name + ".tmp";
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(folder.Fd(), tmp.c_str(), kFlags, 0600);
    // O_EXCL makes the open fail if a temporary file is left over. It is removed and the creation
    // tried once more; a second failure is returned to the caller.
    if (fd < 0 && errno == EEXIST && unlinkat(folder.Fd(), tmp.c_str(), 0) == 0) {
        fd = openat(folder.Fd(), tmp.c_str(), kFlags, 0600);
    }
    if (fd < 0) {
        return false;
    }
    // A short write counts as a failure, so a truncated text is not renamed into place. The rename
    // replaces the old list in one step, and a reader sees either the old or the new one whole.
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    ok = ok && renameat(folder.Fd(), tmp.c_str(), folder.Fd(), name.c_str()) == 0;
    if (!ok) {
        unlinkat(folder.Fd(), tmp.c_str(), 0);
    }
    return ok;
}

// Runs in the process that owns the window, on the server thread. A handle that is no longer a
// window, or is a child window, gets "err", which ForeignRequest turns into an invalid handle
// error.
std::string Handle(const std::string& verb, HWND hwnd, int showCommand) {
    if (!IsWindow(hwnd) || GetAncestor(hwnd, GA_ROOT) != hwnd) {
        return "err";
    }
    if (verb == "iconic") {
        return IsIconic(hwnd) ? "1" : "0";
    }
    if (verb == "iswindow") {
        // The check at the top has already answered this one.
        return "1";
    }
    if (verb == "show") {
        return ShowWindow(hwnd, showCommand) ? "1" : "0";
    }
    if (verb == "foreground") {
        return SetForegroundWindow(hwnd) ? "1" : "0";
    }
    if (verb == "popup") {
        // The handle goes back in hexadecimal, unlike the "0" and "1" of the other verbs;
        // ForeignRequest reads it in base 16 for this verb only.
        return RendezvousHex(reinterpret_cast<std::uintptr_t>(GetLastActivePopup(hwnd)));
    }
    return "err";
}

// The address of `name` in `folder`; false when it does not fit (it always should: it is short whatever the
// folder's depth).
bool SocketAddress(const RuntimeFolder& folder, const std::string& name, sockaddr_un& addr) {
    const std::string path = folder.SocketAddress(name);
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    // The terminating zero must fit as well, hence >=: with the 108 bytes Linux has for sun_path,
    // 107 characters fit and 108 do not. errno is set because Listen reports it.
    if (path.size() >= sizeof addr.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A socket no other process can reach leaves this process's windows unseen by a second start: said once.
void SayNotServed(const RuntimeFolder& folder, const std::string& name, int err) {
    static std::once_flag once;
    std::call_once(once, [&] {
        std::fprintf(stderr,
                     "doliva: another start cannot find this one's windows: the socket %s cannot be served (%s)\n",
                     folder.Shown(name).c_str(), std::strerror(err));
    });
}

int Listen(const RuntimeFolder& folder, const std::string& name) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    if (fd < 0 || !SocketAddress(folder, name, addr)) {
        // errno comes from socket or from SocketAddress, whichever failed, and is passed on before
        // close can change it.
        SayNotServed(folder, name, errno);
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    // bind fails if the name exists, and a process that ended without tidying up may have left a
    // socket under this same pid.
    unlinkat(folder.Fd(), name.c_str(), 0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
        SayNotServed(folder, name, errno);
        close(fd);
        return -1;
    }
    return fd;
}

// Body of the server thread: it follows changes of serverFolder and answers one request per
// connection, one connection after another. Its own `folder` reference keeps the old directory
// open until the socket in it has been removed.
void Serve(int wakeFd) {
    Folder folder;
    int listenFd = -1;
    for (;;) {
        Folder wanted;
        {
            std::lock_guard<std::mutex> guard(S().mutex);
            wanted = S().serverFolder;
        }
        // On the first pass `folder` is null, so this also does the initial Listen. If Listen
        // fails, listenFd stays -1 and the thread waits on the wake descriptor alone until another
        // folder is set.
        if (wanted != folder) {
            if (listenFd >= 0) {
                close(listenFd);
                unlinkat(folder->Fd(), SocketName(getpid()).c_str(), 0);
            }
            folder = wanted;
            listenFd = folder ? Listen(*folder, SocketName(getpid())) : -1;
        }
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {listenFd, POLLIN, 0}};
        if (poll(fds, listenFd >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[0].revents & POLLIN) {
            // Reading sets the eventfd's counter back to zero; left unread, it would make every
            // later poll return at once. The new folder is picked up at the top of the next pass.
            std::uint64_t value = 0;
            (void)!read(wakeFd, &value, sizeof value);
        }
        if (listenFd < 0 || !(fds[1].revents & POLLIN)) {
            continue;
        }
        int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        // A client that connects and sends nothing would otherwise block this single thread, and
        // with it all other clients. The limit applies to each read.
        timeval tv{5, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        std::string line;
        char c = 0;
        // Reads byte by byte up to the newline. The line also ends at 256 characters, at end of
        // file or on a timeout, and what has arrived by then goes to ParseRequest.
        while (line.size() < 256 && read(client, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        RendezvousRequest request;
        std::string answer = "err\n";
        if (ParseRequest(line, &request)) {
            HWND hwnd = reinterpret_cast<HWND>(request.handle);
            answer = Handle(request.verb, hwnd, request.command) + "\n";
        }
        (void)!write(client, answer.data(), answer.size());
        close(client);
    }
}

void EnsureServer(const Folder& folder) {
    State& s = S();
    bool start = false;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        // True on the first call and again in a forked child, since threads do not survive a fork.
        // The child makes its own eventfd because an inherited one shares its counter with the
        // parent, so a wake-up could reach the wrong process.
        if (s.serverPid != getpid()) {
            s.serverPid = getpid();
            s.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            start = true;
        }
        if (!SameFolder(s.serverFolder, folder)) {
            s.serverFolder = folder;
            std::uint64_t one = 1;
            (void)!write(s.wakeFd, &one, sizeof one);
        }
    }
    // serverFolder is set before the thread starts, so its first pass already finds the folder,
    // even in a child where it was inherited and no wake-up was written.
    if (start) {
        int fd = S().wakeFd;
        std::thread([fd] { Serve(fd); }).detach();
    }
}

// The names of the window lists in the folder, in name order.
std::vector<std::string> ListNames(const RuntimeFolder& folder) {
    std::vector<std::string> names;
    // Opening "." gives a descriptor with its own read position. fdopendir takes it over and
    // closedir closes it, so the folder's own descriptor stays open and untouched.
    const int fd = openat(folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!d) {
        if (fd >= 0) {
            close(fd);
        }
        return names;
    }
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // The size test demands something before the ending: "123.windows" passes, a bare
        // ".windows" does not.
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ".windows") == 0) {
            names.push_back(name);
        }
    }
    closedir(d);
    // readdir promises no order, while RendezvousFind needs a repeatable one to go on after a
    // given window. The order is that of text, so "1000.windows" comes before "999.windows".
    std::sort(names.begin(), names.end());
    return names;
}

// Judges by the pid and start time inside each list, not by the file name. A list that cannot be
// read or parsed is left where it is.
void CleanStale(const RuntimeFolder& folder) {
    for (const std::string& name : ListNames(folder)) {
        pid_t pid = 0;
        std::string start;
        std::vector<Entry> entries;
        if (ReadList(folder, name, pid, start, entries) && pid != getpid() && !Alive(pid, start)) {
            RemoveEntry(folder, pid);
        }
    }
}

// Gives the same window the same handle on each call, so callers can compare handles. Proxies are
// not erased, so a handle value is not given to a different window later.
HWND ProxyFor(pid_t pid, const std::string& start, const Folder& folder, const Entry& e) {
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mutex);
    for (auto& [h, p] : s.proxies) {
        if (p.pid == pid && p.remote == e.handle && SameFolder(p.folder, folder)) {
            // An entry made from a "popup" answer carries only a handle; a class and title already
            // known are then kept.
            if (!e.cls.empty()) {
                p.cls = e.cls;
                p.title = e.title;
            }
            return h;
        }
    }
    HWND h = reinterpret_cast<HWND>(s.nextProxy);
    // Successive new windows get 0x40000000, 0x40000002, 0x40000004 and so on.
    s.nextProxy += 2;
    s.proxies[h] = Proxy{pid, start, folder, e.handle, e.cls, e.title};
    return h;
}

// Hands out a copy, so the caller can read files and talk to the socket without holding the mutex.
bool FindProxy(HWND hwnd, Proxy& out) {
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mutex);
    auto it = s.proxies.find(hwnd);
    if (it == s.proxies.end()) {
        return false;
    }
    out = it->second;
    return true;
}

// The proxy's entry as its process lists it now; false when the window or the process is gone.
bool Refresh(HWND hwnd, Proxy& p, Entry* entry) {
    if (!FindProxy(hwnd, p)) {
        return false;
    }
    pid_t pid = 0;
    std::string start;
    std::vector<Entry> entries;
    // The list is read afresh each time, so the result is as current as the owner's last
    // RendezvousUpdate. A differing start time means the pid now belongs to another process, whose
    // handles have nothing to do with this proxy.
    if (!ReadList(*p.folder, ListName(p.pid), pid, start, entries) || pid != p.pid || start != p.start) {
        return false;
    }
    // A process that was killed leaves its list behind, so a matching list alone does not prove
    // that the window exists.
    if (!Alive(p.pid, p.start)) {
        RemoveEntry(*p.folder, p.pid);
        return false;
    }
    for (const Entry& e : entries) {
        if (e.handle == p.remote) {
            if (entry) {
                *entry = e;
            }
            return true;
        }
    }
    return false;
}

} // namespace

// Publishes this process's top-level windows for the others to find. The window state is locked
// only while the entries are copied; files are handled after that lock has been released.
void RendezvousUpdate() {
    std::vector<Entry> entries;
    {
        Lock lock = LockState();
        Globals& g = G();
        for (HWND top : FindQuietLocked(g.desktop)->children) {
            Window* t = FindQuietLocked(top);
            if (!t || t->isMessageOnly || t->destroying) {
                continue;
            }
            Entry e;
            e.handle = reinterpret_cast<std::uintptr_t>(top);
            e.visible = (t->style & WS_VISIBLE) != 0;
            e.iconic = t->minimized;
            e.cls = t->cls->name;
            e.title = t->text;
            entries.push_back(std::move(e));
        }
    }
    const Folder folder = Scope();
    if (!folder) {
        return; // refused: the program says so at its start
    }
    pid_t pid = getpid();
    RendezvousWindowList list{static_cast<int>(pid), StartTime(pid), std::move(entries)};
    std::string text = FormatWindowList(list);
    // The entries were moved into `list` for formatting and are taken back because the test for an
    // empty list further down needs them.
    entries = std::move(list.windows);
    State& s = S();
    Folder old;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        // Without a change there is nothing to write, which spares the disk work when an update is
        // called for something the list does not show.
        if (s.writtenPid == pid && SameFolder(s.writtenFolder, folder) && s.writtenText == text) {
            return;
        }
        // In a forked child the remembered folder is the one its parent wrote to, so there is no
        // entry of the child's to remove.
        if (s.writtenPid == pid) {
            old = s.writtenFolder;
        }
        s.writtenPid = pid;
        s.writtenFolder = folder;
        s.writtenText = text;
    }
    // The runtime directory has changed, and the entry in the old one would otherwise go on
    // offering these windows there.
    if (old && !SameFolder(old, folder)) {
        RemoveEntry(*old, pid);
    }
    if (entries.empty()) {
        RemoveEntry(*folder, pid);
        std::lock_guard<std::mutex> guard(s.mutex);
        s.writtenText.clear();
        return;
    }
    CleanStale(*folder);
    WriteAtomically(*folder, ListName(pid), text);
    EnsureServer(folder);
}

// Says only that the handle was given out as a proxy here; whether the window still exists is for
// ForeignIsWindow to find out.
bool IsForeignHandle(HWND hwnd) {
    if (reinterpret_cast<std::uintptr_t>(hwnd) < 0x40000000) {
        return false;
    }
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.proxies.count(hwnd) != 0;
}

// Looks through the lists of the other live processes for the first match. A null class or title
// matches anything, and given ones are compared in upper case on both sides.
HWND RendezvousFind(const std::u16string* className, const std::u16string* title, HWND after) {
    const Folder folder = Scope();
    if (!folder) {
        return nullptr;
    }
    Proxy afterProxy;
    // Entries up to and including `after` are passed over. With A and B in one list and C in the
    // next, after = B makes C the first candidate. An `after` that is not a proxy starts from the
    // beginning; a proxy no longer listed is never reached, and the result is null.
    bool skipping = after && FindProxy(after, afterProxy);
    std::u16string wantClass = className ? Upper(*className) : std::u16string();
    std::u16string wantTitle = title ? Upper(*title) : std::u16string();
    for (const std::string& name : ListNames(*folder)) {
        pid_t pid = 0;
        std::string start;
        std::vector<Entry> entries;
        // This process's own list is left out: its windows are not foreign and must not get proxy
        // handles.
        if (!ReadList(*folder, name, pid, start, entries) || pid == getpid()) {
            continue;
        }
        if (!Alive(pid, start)) {
            RemoveEntry(*folder, pid);
            continue;
        }
        for (const Entry& e : entries) {
            if (skipping) {
                if (pid == afterProxy.pid && e.handle == afterProxy.remote) {
                    skipping = false;
                }
                continue;
            }
            if (className && Upper(e.cls) != wantClass) {
                continue;
            }
            if (title && Upper(e.title) != wantTitle) {
                continue;
            }
            return ProxyFor(pid, start, folder, e);
        }
    }
    return nullptr;
}

bool ForeignIsWindow(HWND hwnd) {
    Proxy p;
    return Refresh(hwnd, p, nullptr);
}

DWORD ForeignProcessId(HWND hwnd) {
    Proxy p;
    return Refresh(hwnd, p, nullptr) ? static_cast<DWORD>(p.pid) : 0;
}

// Taken from the owner's list instead of asked over the socket, so an owner that is busy does not
// hold up the caller. A window that is gone gives an empty string.
std::u16string ForeignClassName(HWND hwnd) {
    Proxy p;
    Entry e;
    return Refresh(hwnd, p, &e) ? e.cls : std::u16string();
}

std::u16string ForeignTitle(HWND hwnd) {
    Proxy p;
    Entry e;
    return Refresh(hwnd, p, &e) ? e.title : std::u16string();
}

// Sends one request to the window's owner and waits for its answer. `answer` is set only on
// success; on failure the last error is set and false returned.
bool ForeignRequest(HWND hwnd, const std::string& request, std::int64_t& answer) {
    Proxy p;
    if (!Refresh(hwnd, p, nullptr)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // "show 9" becomes verb "show" with argument "9". A request without a space, such as "iconic",
    // has an empty argument, which atoi turns into 0.
    std::string verb = request.substr(0, request.find(' '));
    std::string arg = request.find(' ') == std::string::npos ? "" : request.substr(request.find(' ') + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    sockaddr_un addr{};
    if (!SocketAddress(*p.folder, SocketName(p.pid), addr)) {
        close(fd);
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    // The owner answers from a single thread and may be stuck, so each read and write here gives
    // up after five seconds.
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // The owner knows only its own handle, so the proxy's `remote` is sent, not `hwnd`.
    std::string line = FormatRequest(RendezvousRequest{verb, p.remote, std::atoi(arg.c_str())}) + "\n";
    bool sent = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    std::string reply;
    char c = 0;
    while (sent && reply.size() < 64 && read(fd, &c, 1) == 1 && c != '\n') {
        reply += c;
    }
    close(fd);
    // An empty reply means that the owner closed the connection or the wait ran out; it is
    // reported like a window that is gone.
    if (!sent || reply.empty() || reply == "err") {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (verb == "popup") {
        Entry e;
        // The popup's handle belongs to the owner, so it is turned into a proxy before the caller
        // sees it. The reply "1a4" is remote handle 0x1a4, and the answer is the local handle
        // standing for it.
        e.handle = static_cast<std::uintptr_t>(std::strtoull(reply.c_str(), nullptr, 16));
        answer =
            static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(ProxyFor(p.pid, p.start, p.folder, e)));
        return true;
    }
    answer = std::strtoll(reply.c_str(), nullptr, 10);
    return true;
}

} // namespace display_detail

// Claims a name for one running instance through a lock file in the runtime directory. The lock
// object belongs to the caller.
InstanceClaim DisplayClaimInstance(const std::u16string& name, ExclusiveFileLock& lock,
                                   std::string* problem) {
    std::string why;
    if (const auto folder = RuntimeFolder::Open(&why)) {
        std::string file;
        // Works on UTF-8 bytes, so a character outside ASCII gives one '_' per byte: "Ab é"
        // becomes "Ab___.instance". Replacing '/' and '.' too keeps the file inside the folder.
        for (char c : Utf16ToUtf8(name)) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            file += plain ? c : '_';
        }
        file += ".instance";
        // A lock held elsewhere means that another instance is running, which is an ordinary
        // answer. Only kUnavailable goes on to the refusal below, as does a folder that could not
        // be opened, with the reason in `why`.
        switch (lock.TryTakeIn(folder->Fd(), file, folder->Shown(file), &why)) {
        case ExclusiveFileLock::Result::kTaken:
            return InstanceClaim::kClaimed;
        case ExclusiveFileLock::Result::kHeld:
            return InstanceClaim::kRunning;
        case ExclusiveFileLock::Result::kUnavailable:
            break;
        }
    }
    if (problem) {
        *problem = why;
    }
    return InstanceClaim::kRefused;
}
