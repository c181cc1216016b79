// The service control manager half of Services.h: unit files in the unit directory.

#include "platform/system/Services.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastErrorDetail.h"
#include "platform/base/OtherWriters.h"
#include "platform/base/TrustedFolder.h"
#include "platform/system/SpawnProcess.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMarker[] = "# Installed through CreateServiceW; DeleteService removes it.";
constexpr char kSystemUnitDirectory[] = "/etc/systemd/system";

struct ScObject : SC_HANDLE__ {
    enum class Kind { Manager, Service };
    Kind kind = Kind::Manager;
    DWORD access = 0;
    std::string unitDir;
    std::string unitFile; // the service's unit file name as found on disk
    bool deleted = false;
};

std::mutex g_serviceManagerMutex;
std::map<SC_HANDLE, std::unique_ptr<ScObject>> g_handles;
ServiceCommandRunner g_runner;

ScObject* Lookup(SC_HANDLE handle, ScObject::Kind kind) {
    auto it = g_handles.find(handle);
    if (it == g_handles.end() || it->second->kind != kind) {
        return nullptr;
    }
    return it->second.get();
}

// The object of the handle, with the access bits asked for (none for 0); nullptr with the last error set
// otherwise. The caller holds the handles' lock.
ScObject* LookupWithAccess(SC_HANDLE handle, ScObject::Kind kind, DWORD access) {
    ScObject* object = Lookup(handle, kind);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if ((object->access & access) != access) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return object;
}

// The handle of the object, under the handles' lock; file is empty for the manager.
SC_HANDLE NewHandle(ScObject::Kind kind, DWORD access, std::string dir, std::string file) {
    auto heap = std::make_unique<ScObject>();
    heap->kind = kind;
    heap->access = access;
    heap->unitDir = std::move(dir);
    heap->unitFile = std::move(file);
    std::lock_guard lock(g_serviceManagerMutex);
    SC_HANDLE handle = heap.get();
    g_handles.emplace(handle, std::move(heap));
    return handle;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string Narrow(LPCWSTR text) {
    return text ? Utf16ToUtf8(text) : std::string();
}

// Letters, digits and ":_.-": what a unit name can carry without escaping, and no path tricks.
bool ValidServiceName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name[0] == '.') {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == ':' || c == '_' || c == '.' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The unit file of a service in the directory, matched without regard to case; empty when none.
std::string FindUnitFile(const std::string& dir, const std::string& name) {
    const std::string wanted = name + ".service";
    struct stat st {};
    if (stat((dir + "/" + wanted).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        return wanted;
    }
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            if (EqualsNoCase(entry->d_name, wanted)) {
                found = entry->d_name;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

bool IsSystemUnitDirectory() {
    const char* dir = std::getenv("DOLIVA_UNIT_DIR");
    return !dir || !*dir;
}

int DefaultRunner(const std::vector<std::string>& argv) {
    return system_detail::RunAndWait(argv);
}

// Best effort: systemd picks the change up at the next reload anyway.
void RunSystemctl(std::vector<std::string> argv) {
    ServiceCommandRunner runner;
    {
        std::lock_guard lock(g_serviceManagerMutex);
        runner = g_runner;
    }
    if (!runner) {
        if (!IsSystemUnitDirectory()) {
            return;
        }
        runner = DefaultRunner;
    }
    argv.insert(argv.begin(), "systemctl");
    const int status = runner(argv);
    if (status != 0) {
        std::string line;
        for (const std::string& arg : argv) {
            line += (line.empty() ? "" : " ") + arg;
        }
        std::fprintf(stderr, "doliva: \"%s\" answered %d\n", line.c_str(), status);
    }
}

// ---- ExecStart from the service's binary path command line

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::string text = commandLine;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.erase(0, 1);
    }
    std::string program;
    std::string rest;
    if (!text.empty() && text.front() == '"') {
        const std::size_t close = text.find('"', 1);
        program = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        rest = close == std::string::npos ? std::string() : text.substr(close + 1);
    } else {
        struct stat st {};
        // An unquoted path with spaces names the program when such a file exists.
        if (stat(text.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            program = text;
        } else {
            const std::size_t space = text.find_first_of(" \t");
            program = text.substr(0, space);
            rest = space == std::string::npos ? std::string() : text.substr(space);
        }
    }
    std::vector<std::string> argv{program};
    for (std::string& word : system_detail::SplitCommandWords(rest)) {
        argv.push_back(std::move(word));
    }
    return argv;
}

// One ExecStart word: "%" and "$" doubled (systemd would expand them), quoted when needed.
std::string UnitWord(const std::string& word) {
    std::string escaped;
    bool needsQuotes = word.empty();
    for (char c : word) {
        switch (c) {
        case '%':
            escaped += "%%";
            break;
        case '$':
            escaped += "$$";
            break;
        case '\\':
        case '"':
            escaped += '\\';
            escaped += c;
            needsQuotes = true;
            break;
        case ' ':
        case '\t':
        case '\'':
        case ';':
            escaped += c;
            needsQuotes = true;
            break;
        default:
            escaped += c;
        }
    }
    return needsQuotes ? "\"" + escaped + "\"" : escaped;
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

std::optional<std::string> UserLine(const std::string& account) {
    std::string name = account;
    if (const std::size_t slash = name.rfind('\\'); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    if (name.empty() || EqualsNoCase(name, "LocalSystem")) {
        return std::nullopt;
    }
    return "User=" + OneLine(name) + "\n";
}

// The service may set the clock and schedule in real time, and nothing else a root process could: no other
// capability (none to regain through a set-uid program), the system read-only, the users' homes out of sight,
// no kernel tunables, modules or control groups, the system calls of services and the clock's only (one
// outside them fails rather than ends the service), its files its own. The serial devices (/dev) and the
// network (RFC 2217 ports) stay reachable.
constexpr char kConfinement[] = "CapabilityBoundingSet=CAP_SYS_TIME CAP_SYS_NICE\n"
                                "NoNewPrivileges=yes\n"
                                "ProtectSystem=strict\n"
                                "ProtectHome=yes\n"
                                "PrivateTmp=yes\n"
                                "ProtectKernelTunables=yes\n"
                                "ProtectKernelModules=yes\n"
                                "ProtectKernelLogs=yes\n"
                                "ProtectControlGroups=yes\n"
                                "RestrictSUIDSGID=yes\n"
                                "RestrictNamespaces=yes\n"
                                "LockPersonality=yes\n"
                                "SystemCallArchitectures=native\n"
                                "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6\n"
                                "SystemCallFilter=@system-service @clock\n"
                                "SystemCallErrorNumber=EPERM\n"
                                "ProtectHostname=yes\n"
                                "ProtectProc=invisible\n"
                                "PrivateMounts=yes\n"
                                "UMask=0077\n";

// The service's settings and files of its own, in a folder systemd makes writable for it (the homes are out
// of sight and the system read-only): its own profile, as a service has, apart from any user's.
std::string StateDirectoryLines(std::string name) {
    std::replace(name.begin(), name.end(), ':', '_');
    return "StateDirectory=" + name + "\nStateDirectoryMode=0700\nEnvironment=XDG_CONFIG_HOME=%S/" + name +
           "\nEnvironment=XDG_DATA_HOME=%S/" + name + "\n";
}

// The service's own runtime directory, made by systemd (so nobody can make it first) and handed to the
// program as its XDG_RUNTIME_DIR; "%t" is /run for a system service.
std::string RuntimeDirectoryLines(std::string name) {
    std::replace(name.begin(), name.end(), ':', '_'); // a colon would name a link
    return "RuntimeDirectory=" + name + "\nRuntimeDirectoryMode=0700\nEnvironment=XDG_RUNTIME_DIR=%t/" +
           name + "\n";
}

std::string UnitText(const std::string& name, const std::string& displayName, const std::string& binaryPath,
                     DWORD startType, LPCWSTR dependencies, const std::string& account) {
    std::string unit = std::string(kMarker) + "\n[Unit]\nDescription=" + OneLine(displayName) + "\n";
    for (LPCWSTR dep = dependencies; dep && *dep; dep += std::char_traits<char16_t>::length(dep) + 1) {
        if (*dep == SC_GROUP_IDENTIFIERW) {
            continue;
        }
        const std::string name = Narrow(dep);
        if (ValidServiceName(name)) {
            unit += "Requires=" + name + ".service\nAfter=" + name + ".service\n";
        }
    }
    unit += "\n[Service]\nType=notify\nExecStart=";
    const std::vector<std::string> argv = SplitCommandLine(binaryPath);
    for (std::size_t i = 0; i < argv.size(); ++i) {
        if (i) {
            unit += ' ';
        }
        unit += UnitWord(argv[i]);
    }
    unit += std::string("\nAmbientCapabilities=CAP_SYS_TIME CAP_SYS_NICE\n") + kConfinement + "Restart=no\n" +
            RuntimeDirectoryLines(name) + StateDirectoryLines(name);
    if (std::optional<std::string> user = UserLine(account)) {
        unit += *user;
    }
    if (startType == SERVICE_AUTO_START) {
        unit += "\n[Install]\nWantedBy=multi-user.target\n";
    }
    return unit;
}

// Written in full under a temporary name, then linked into place: a half-written unit is never seen, and
// the link fails when the unit appeared meanwhile.
DWORD WriteUnitFile(const std::string& dir, const std::string& file, const std::string& text) {
    std::string temp = dir + "/.doliva-unit-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        SetLastErrorDetail(Win32ErrorFromErrno(err), dir + ": " + std::strerror(err));
        return Win32ErrorFromErrno(err);
    }
    int err = 0;
    DWORD result = ERROR_SUCCESS;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            result = Win32ErrorFromErrno(err);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (result == ERROR_SUCCESS && (fchmod(fd, 0644) != 0 || fsync(fd) != 0)) {
        err = errno;
        result = Win32ErrorFromErrno(err);
    }
    close(fd);
    if (result == ERROR_SUCCESS && link(temp.c_str(), (dir + "/" + file).c_str()) != 0) {
        err = errno;
        result = err == EEXIST ? ERROR_SERVICE_EXISTS : Win32ErrorFromErrno(err);
    }
    unlink(temp.c_str());
    if (result != ERROR_SUCCESS) {
        SetLastErrorDetail(result, dir + "/" + file + ": " + std::strerror(err));
    }
    return result;
}

// A unit is a regular file: anything else (a FIFO) is refused without blocking.
bool ReadFile(const std::string& path, std::string* text) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        errno = EINVAL;
        return false;
    }
    FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        if (fd >= 0) {
            close(fd);
        }
        return false;
    }
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        text->append(buf, n);
    }
    std::fclose(f);
    return true;
}

bool EqualsNoCase16(LPCWSTR a, std::u16string_view b) {
    std::u16string_view av(a);
    if (av.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < av.size(); ++i) {
        auto lower = [](char16_t c) {
            return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        };
        if (lower(av[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Connecting, enumerating, querying, READ_CONTROL and GENERIC_READ leave the unit directory alone.
constexpr DWORD kReadOnlyManagerAccess = SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE |
                                         SC_MANAGER_QUERY_LOCK_STATUS | 0x00020000u | 0x80000000u;

} // namespace

std::string ServiceProgramWriteProblem(const std::string& program) {
    // Root may write anything; a user installing into a unit folder of their own (no system unit) may keep
    // the program among their own files.
    return OtherWritersProblem(program, "the program ");
}

std::string ServiceUnitText(LPCWSTR serviceName, LPCWSTR displayName, LPCWSTR binaryPath) {
    return UnitText(Narrow(serviceName), Narrow(displayName), Narrow(binaryPath), SERVICE_AUTO_START, nullptr,
                    std::string());
}

std::string ServiceUnitDirectory() {
    const char* dir = std::getenv("DOLIVA_UNIT_DIR");
    return dir && *dir ? dir : kSystemUnitDirectory;
}

void SetServiceCommandRunner(ServiceCommandRunner runner) {
    std::lock_guard lock(g_serviceManagerMutex);
    g_runner = std::move(runner);
}

SC_HANDLE OpenSCManagerW(LPCWSTR machineName, LPCWSTR databaseName, DWORD desiredAccess) {
    if (machineName && *machineName) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (databaseName && !EqualsNoCase16(databaseName, SERVICES_ACTIVE_DATABASEW)) {
        SetLastError(ERROR_DATABASE_DOES_NOT_EXIST);
        return nullptr;
    }
    const std::string dir = ServiceUnitDirectory();
    struct stat st {};
    const bool writeWanted = (desiredAccess & ~kReadOnlyManagerAccess) != 0;
    int err = 0;
    if (stat(dir.c_str(), &st) != 0) {
        err = errno;
    } else if (!S_ISDIR(st.st_mode)) {
        err = ENOTDIR;
    } else if (writeWanted && faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        err = errno;
    }
    if (err != 0) {
        SetLastErrorDetail(ERROR_ACCESS_DENIED, "the unit folder " + dir + " cannot be used: " + std::strerror(err));
        return nullptr;
    }
    // A unit folder the caller named is judged as the program's folders are: with more rights than hers, root
    // would otherwise write a unit into her folder, or remove one through her link.
    if (!IsSystemUnitDirectory()) {
        std::string why;
        if (!TrustedFolder::Open(dir, "DOLIVA_UNIT_DIR", &why).IsOpen()) {
            SetLastErrorDetail(ERROR_ACCESS_DENIED, why.empty() ? "the unit folder " + dir + " cannot be used" : why);
            return nullptr;
        }
    }
    return NewHandle(ScObject::Kind::Manager, desiredAccess, dir, {});
}

namespace {
// The unit folder of the manager handle (which must grant access) and the service name checked; false with
// the last error set otherwise.
bool ManagerDirAndName(SC_HANDLE manager, DWORD access, LPCWSTR serviceName, std::string& dir,
                       std::string& name) {
    {
        std::lock_guard lock(g_serviceManagerMutex);
        ScObject* scm = LookupWithAccess(manager, ScObject::Kind::Manager, access);
        if (!scm) {
            return false;
        }
        dir = scm->unitDir;
    }
    name = Narrow(serviceName);
    if (!ValidServiceName(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    return true;
}
} // namespace

SC_HANDLE CreateServiceW(SC_HANDLE manager, LPCWSTR serviceName, LPCWSTR displayName, DWORD desiredAccess,
                         DWORD serviceType, DWORD startType, DWORD errorControl, LPCWSTR binaryPathName,
                         LPCWSTR, LPDWORD tagId, LPCWSTR dependencies, LPCWSTR serviceStartName, LPCWSTR) {
    std::string dir;
    std::string name;
    if (!ManagerDirAndName(manager, SC_MANAGER_CREATE_SERVICE, serviceName, dir, name)) {
        return nullptr;
    }
    const DWORD kind = serviceType & ~static_cast<DWORD>(SERVICE_INTERACTIVE_PROCESS);
    if ((kind != SERVICE_WIN32_OWN_PROCESS && kind != SERVICE_WIN32_SHARE_PROCESS) ||
        (startType != SERVICE_AUTO_START && startType != SERVICE_DEMAND_START &&
         startType != SERVICE_DISABLED) ||
        errorControl > SERVICE_ERROR_CRITICAL || !binaryPathName || !*binaryPathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (const std::string found = FindUnitFile(dir, name); !found.empty()) {
        SetLastErrorDetail(ERROR_SERVICE_EXISTS, "the unit " + dir + "/" + found + " exists already");
        return nullptr;
    }
    const std::string file = name + ".service";
    const std::string text = UnitText(name, displayName ? Narrow(displayName) : name, Narrow(binaryPathName),
                                      startType, dependencies, Narrow(serviceStartName));
    if (const DWORD error = WriteUnitFile(dir, file, text); error != ERROR_SUCCESS) {
        SetLastError(error);
        return nullptr;
    }
    if (tagId) {
        *tagId = 0;
    }
    RunSystemctl({"daemon-reload"});
    if (startType == SERVICE_AUTO_START) {
        RunSystemctl({"enable", file});
    }
    return NewHandle(ScObject::Kind::Service, desiredAccess, dir, file);
}

SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR serviceName, DWORD desiredAccess) {
    std::string dir;
    std::string name;
    if (!ManagerDirAndName(manager, 0, serviceName, dir, name)) {
        return nullptr;
    }
    std::string file = FindUnitFile(dir, name);
    if (file.empty()) {
        SetLastErrorDetail(ERROR_SERVICE_DOES_NOT_EXIST, "there is no unit " + dir + "/" + name + ".service");
        return nullptr;
    }
    return NewHandle(ScObject::Kind::Service, desiredAccess, dir, std::move(file));
}

BOOL DeleteService(SC_HANDLE service) {
    std::string path;
    std::string file;
    {
        std::lock_guard lock(g_serviceManagerMutex);
        ScObject* object = LookupWithAccess(service, ScObject::Kind::Service, DELETE);
        if (!object) {
            return FALSE;
        }
        if (object->deleted) {
            SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
            return FALSE;
        }
        file = object->unitFile;
        path = object->unitDir + "/" + file;
    }
    std::string text;
    if (!ReadFile(path, &text)) {
        const int err = errno;
        SetLastErrorDetail(err == ENOENT ? ERROR_SERVICE_MARKED_FOR_DELETE : Win32ErrorFromErrno(err),
                           path + ": " + std::strerror(err));
        return FALSE;
    }
    if (text.rfind(kMarker, 0) != 0) {
        SetLastErrorDetail(ERROR_ACCESS_DENIED,
                           "the unit " + path + " was not written by an install of this program, so it is left alone");
        return FALSE;
    }
    RunSystemctl({"disable", file});
    if (unlink(path.c_str()) != 0) {
        const int err = errno;
        SetLastErrorDetail(err == ENOENT ? ERROR_SERVICE_MARKED_FOR_DELETE : Win32ErrorFromErrno(err),
                           path + ": " + std::strerror(err));
        return FALSE;
    }
    RunSystemctl({"daemon-reload"});
    std::lock_guard lock(g_serviceManagerMutex);
    if (ScObject* object = Lookup(service, ScObject::Kind::Service)) {
        object->deleted = true;
    }
    return TRUE;
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
    std::lock_guard lock(g_serviceManagerMutex);
    if (!g_handles.erase(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
