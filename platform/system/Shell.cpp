/*
 * Opens a file, folder or URL the way ShellExecute does, by turning the request into an argument
 * list and starting it as a process. Both public entry points go through Execute, which runs an
 * executable file directly and hands everything else to xdg-open. The start goes through the
 * launcher set by SetShellLauncher, or SystemLauncher when none is set. Its errno-style result
 * becomes a shell code, with the last error set on failure.
 */
#include "platform/system/Shell.h"

#include "platform/base/CodePage.h"
#include "platform/base/WideRuntime.h"
#include "platform/system/SpawnProcess.h"

#include <cerrno>
#include <chrono>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_shellMutex;
ShellLauncher g_launcher;

int SystemLauncher(const ShellLaunch& launch) {
    return system_detail::SpawnDetached(launch.argv, launch.directory, launch.ended);
}

// "scheme:" with at least two characters, so that a drive letter is not taken for one.
bool HasScheme(const std::string& text) {
    std::size_t i = 0;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (text.empty() || !alpha(text[0])) {
        return false;
    }
    while (i < text.size() && (alpha(text[i]) || (text[i] >= '0' && text[i] <= '9') || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.')) {
        ++i;
    }
    // "C:/x" stops at i = 1 and is refused, while "mailto:a" stops at i = 6 on the colon and
    // passes.
    return i >= 2 && i < text.size() && text[i] == ':';
}

HINSTANCE Code(int value) {
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(value));
}

HINSTANCE Fail(int shellCode, DWORD error) {
    SetLastError(error);
    return Code(shellCode);
}

HINSTANCE Execute(LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                  std::function<void(int exitStatus)> ended) {
    // A null or empty operation counts as "open"; "explore" takes the same path, and other verbs
    // such as "print" are refused before the file is looked at.
    if (operation && *operation && _wcsicmp(operation, u"open") != 0 &&
        _wcsicmp(operation, u"explore") != 0) {
        return Fail(SE_ERR_NOASSOC, ERROR_NOT_SUPPORTED);
    }
    if (!file || !*file) {
        return Fail(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
    }
    const std::string target = Utf16ToUtf8(file);
    const std::string dir = directory ? Utf16ToUtf8(directory) : std::string();

    ShellLaunch launch;
    launch.ended = std::move(ended);
    if (HasScheme(target)) {
        launch.argv = {"xdg-open", target};
    } else {
        // With directory "/opt/a", "b" becomes "/opt/a/b"; without a directory a relative name is
        // resolved against the process's current directory.
        const std::string path = target[0] == '/' || dir.empty() ? target : dir + "/" + target;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) {
            return errno == ENOENT ? Fail(SE_ERR_FNF, ERROR_FILE_NOT_FOUND)
                                   : Fail(SE_ERR_PNF, Win32ErrorFromErrno(errno));
        }
        // Folders usually carry the execute bit too, so the regular file test is what sends them
        // to xdg-open.
        if (S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) {
            launch.argv = {path};
            for (std::string& word :
                 system_detail::SplitCommandWords(parameters ? Utf16ToUtf8(parameters) : std::string())) {
                launch.argv.push_back(std::move(word));
            }
            launch.directory = dir;
        } else {
            launch.argv = {"xdg-open", path};
        }
    }

    ShellLauncher launcher;
    {
        // The launcher is copied so that it runs without the lock; one that called
        // SetShellLauncher would otherwise deadlock on this non-recursive mutex.
        std::lock_guard lock(g_shellMutex);
        launcher = g_launcher;
    }
    const int err = launcher ? launcher(launch) : SystemLauncher(launch);
    switch (err) {
    case 0:
        // ShellExecute callers take a value above 32 as success.
        return Code(42);
    case EACCES:
    case EPERM:
        return Fail(SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED);
    case ENOMEM:
        return Fail(SE_ERR_OOM, ERROR_NOT_ENOUGH_MEMORY);
    default:
        return Fail(SE_ERR_NOASSOC, Win32ErrorFromErrno(err));
    }
}

} // namespace

void SetShellLauncher(ShellLauncher launcher) {
    std::lock_guard lock(g_shellMutex);
    g_launcher = std::move(launcher);
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT) {
    return Execute(operation, file, parameters, directory, {});
}

HINSTANCE ShellOpenReportingFailure(LPCWSTR file, std::function<void(int exitStatus)> failed) {
    const auto started = std::chrono::steady_clock::now();
    // The clock starts before the launch, and a nonzero exit after kShellFailureWithinMs is not
    // reported.
    return Execute(u"open", file, nullptr, nullptr, [started, failed = std::move(failed)](int exitStatus) {
        if (exitStatus != 0 && failed &&
            std::chrono::steady_clock::now() - started < std::chrono::milliseconds(kShellFailureWithinMs)) {
            failed(exitStatus);
        }
    });
}
