/*
 * Lets one program run on the desktop or as a service, and installs or removes that service.
 * AfxWinMainWithService keeps the GUI on the main thread and starts a second thread that connects
 * to the service manager. A stop travels from ServiceControlHandler through the stop event to
 * ServiceMain, which reports the end and asks the GUI to close; a pause holds the GUI thread
 * inside a message hook. If the GUI ends first, it sets the same event and waits for the
 * dispatcher. These parts share g_serviceModule, which must exist before the hook or the
 * dispatcher thread starts.
 */
#include "app/ServiceModule.h"

#include "app/ProgramClose.h"
#include "platform/base/CString.h"
#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "platform/base/LastErrorDetail.h"
#include "platform/base/WideRuntime.h"
#include "platform/display/MessageBox.h"
#include "platform/display/WindowConstants.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CWnd.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Threads.h"
#include "platform/registry/Registry.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

// Made and deleted by AfxWinMainWithService. It is null in a run with -noservice, so the
// dispatcher thread, the callbacks and the hook test it first.
ServiceModule* g_serviceModule = nullptr;

namespace {

// The folder that holds the file `path` (a path with a slash).
std::string FolderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('/'));
}

// Cuts the text to what fits and ends it with a zero: 600 units into a buffer of 512 leave 511 and
// the terminator. The capacity must be at least 1, because 0 would wrap round in the subtraction.
void CopyText(WCHAR* target, size_t capacity, const CString& text) {
    size_t n = std::min(static_cast<size_t>(text.GetLength()), capacity - 1);
    std::memcpy(target, text.GetString(), n * sizeof(WCHAR));
    target[n] = 0;
}

// A switch's detail text: the program's own words for the code, and what the platform said of it beside them.
CString DetailWithWords(const CString& text, const std::string& detail) {
    return detail.empty() ? text : text + u" (" + CString(Utf8ToUtf16(detail).c_str()) + u")";
}

// A key of the machine's with neither values nor subkeys.
bool KeyHoldsNothing(const CString& path) {
    HKEY key = nullptr;
    // A key that cannot be opened or queried counts as holding something, so that
    // RemoveParametersKey leaves it alone.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD subkeys = 0;
    DWORD values = 0;
    const LONG rc = ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                       nullptr, nullptr, nullptr, nullptr);
    ::RegCloseKey(key);
    return rc == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

} // namespace

// The platform's own detail wins over the general text for the code. It is not looked up by the
// code passed in, so call this straight after the failure, before another call can fail.
CString ServiceErrorWords(DWORD error) {
    const std::string detail = GetLastErrorDetail();
    return detail.empty() ? CString(SystemErrorText(error)) : CString(Utf8ToUtf16(detail).c_str());
}

ServiceModule::ServiceModule() = default;

// Takes the hook off first, so that no message reaches PauseHookProc through it during the
// teardown. The stop event is not closed here: CloseStopEvent does that and has to be called
// before the delete.
ServiceModule::~ServiceModule() {
    RemovePauseHook();
    if (m_service) {
        ::CloseServiceHandle(m_service);
    }
    if (m_manager) {
        ::CloseServiceHandle(m_manager);
    }
    if (m_dispatcherThread) {
        ::CloseHandle(m_dispatcherThread);
    }
    if (m_mainThread) {
        ::CloseHandle(m_mainThread);
    }
}

void ServiceModule::ShowMessage(LPCWSTR caption) {
    ::MessageBoxW(nullptr, m_messageText, caption, MB_OK);
}

// Opens the manager once and keeps the handle until the destructor, so a repeated call costs
// nothing. When FALSE comes back, the user has already been shown the reason.
BOOL ServiceModule::ConnectToScm() {
    if (m_manager) {
        return TRUE;
    }
    m_manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (m_manager) {
        return TRUE;
    }
    DWORD error = ::GetLastError();
    const std::string words = GetLastErrorDetail();
    CString detail;
    switch (error) {
    case ERROR_ACCESS_DENIED:
        detail = DetailWithWords(u"The requested access was denied.", words);
        break;
    case ERROR_INVALID_PARAMETER:
        detail = DetailWithWords(u"A specified parameter is invalid.", words);
        break;
    case ERROR_DATABASE_DOES_NOT_EXIST:
        detail = DetailWithWords(u"The specified database does not exist.", words);
        break;
    default:
        detail = ServiceErrorWords(error);
        break;
    }
    CopyText(m_detailText, std::size(m_detailText), detail);
    CString message;
    message.Format(u"Failed: to connect to Service Control Manager\n%s\n", m_detailText);
    CopyText(m_messageText, std::size(m_messageText), message);
    ShowMessage(u"Error");
    return FALSE;
}

BOOL ServiceModule::Install(LPCWSTR serviceName) {
    if (!ConnectToScm()) {
        return FALSE;
    }
    CString message;
    WCHAR path[512];
    if (!::GetModuleFileNameW(nullptr, path, 512)) {
        message.Format(u"Failed to get exe for service %s (%s)\n", DOLIVA_SERVICE_NAME,
                       ServiceErrorWords(::GetLastError()).GetString());
        CopyText(m_messageText, std::size(m_messageText), message);
        ShowMessage(u"Error");
        return FALSE;
    }
    // The service runs the program with the right to set the clock: whoever could change the file, or put
    // another in its place, would have that right too.
    if (const std::string problem = ServiceProgramWriteProblem(Utf16ToUtf8(path)); !problem.empty()) {
        message.Format(u"Failed to create service %s (%s)\n", serviceName, Utf8ToUtf16(problem).c_str());
        CopyText(m_messageText, std::size(m_messageText), message);
        ShowMessage(u"Error");
        return FALSE;
    }
    // The service's key first: what the install needs is checked before the unit is written, and a unit
    // written is never left behind by a failure that follows it. Whatever fails takes away what the install
    // made: the key, the settings files made for it, and the folders made for those.
    const FoldersMade settingsFolders(FolderOf(doliva::registry::MachineHivePath()));
    HKEY key = nullptr;
    // Asked before RegCreateKeyW, which succeeds just the same on a key that is already there;
    // without this the undo could not tell an earlier install's key from its own.
    const bool keyWasThere = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, DOLIVA_SERVICE_PARAMETERS_KEY, 0, KEY_READ, &key) ==
                             ERROR_SUCCESS;
    if (key) {
        ::RegCloseKey(key);
        key = nullptr;
    }
    LONG result = ::RegCreateKeyW(HKEY_LOCAL_MACHINE, DOLIVA_SERVICE_PARAMETERS_KEY, &key);
    if (result != ERROR_SUCCESS) {
        message.Format(u"Problem creating key %s (%s)\n", DOLIVA_SERVICE_PARAMETERS_KEY,
                       SystemErrorText(static_cast<DWORD>(result)).c_str());
        CopyText(m_messageText, std::size(m_messageText), message);
        ShowMessage(u"Error");
        TakeAwaySettingsMade(keyWasThere, settingsFolders);
        return FALSE;
    }
    ::RegCloseKey(key);
    // A path with blanks is quoted, so that the manager reads it as one word.
    CString binaryPath = path;
    if (binaryPath.Find(u' ') >= 0) {
        binaryPath = CString(u"\"") + binaryPath + u"\"";
    }
    m_service =
        ::CreateServiceW(m_manager, serviceName, DOLIVA_SERVICE_DISPLAY_NAME, SERVICE_ALL_ACCESS,
                         SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS, SERVICE_AUTO_START,
                         SERVICE_ERROR_NORMAL, binaryPath, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!m_service) {
        message.Format(u"Failed to create service %s (%s)\n", serviceName,
                       ServiceErrorWords(::GetLastError()).GetString());
        CopyText(m_messageText, std::size(m_messageText), message);
        ShowMessage(u"Error");
        // Undone only after the message is shown, since RemoveParametersKey overwrites
        // m_messageText if it fails in turn.
        TakeAwaySettingsMade(keyWasThere, settingsFolders);
        return FALSE;
    }
    message.Format(u"Created service %s\n", serviceName);
    CopyText(m_messageText, std::size(m_messageText), message);
    ShowMessage(u"Completed");
    ::CloseServiceHandle(m_service);
    m_service = nullptr;
    return TRUE;
}

// Deletes the unit first and the settings only once that has worked, so a service that stays keeps
// its key. TRUE means both steps worked; if only the settings fail, the user sees "Completed"
// followed by an error, and the result is FALSE.
BOOL ServiceModule::Remove(LPCWSTR serviceName) {
    if (!ConnectToScm()) {
        return FALSE;
    }
    CString message;
    m_service = ::OpenServiceW(m_manager, serviceName, SERVICE_ALL_ACCESS);
    if (!m_service) {
        DWORD error = ::GetLastError();
        const std::string words = GetLastErrorDetail();
        CString detail;
        switch (error) {
        case ERROR_ACCESS_DENIED:
            detail = DetailWithWords(
                u"The specified service control manager database handle does not have access to the service.",
                words);
            break;
        case ERROR_INVALID_HANDLE:
            detail = DetailWithWords(u"The specified handle is invalid.", words);
            break;
        case ERROR_INVALID_NAME:
            detail = DetailWithWords(u"The specified service name is invalid.", words);
            break;
        case ERROR_SERVICE_DOES_NOT_EXIST:
            detail = DetailWithWords(u"The specified service does not exist.", words);
            break;
        default:
            detail = ServiceErrorWords(error);
            break;
        }
        CopyText(m_detailText, std::size(m_detailText), detail);
        message.Format(u"Failed: to open service %s\n%s\n", serviceName, m_detailText);
        CopyText(m_messageText, std::size(m_messageText), message);
        ShowMessage(u"Error");
        return FALSE;
    }
    BOOL deleted = ::DeleteService(m_service);
    if (deleted) {
        message.Format(u"Deleted service %s\n", serviceName);
        CopyText(m_messageText, std::size(m_messageText), message);
        ShowMessage(u"Completed");
        deleted = RemoveParametersKey();
    } else {
        message.Format(u"Failed in attempt to delete service %s (%s)\n", serviceName,
                       ServiceErrorWords(::GetLastError()).GetString());
        CopyText(m_messageText, std::size(m_messageText), message);
        ShowMessage(u"Error");
    }
    ::CloseServiceHandle(m_service);
    m_service = nullptr;
    return deleted;
}

void ServiceModule::TakeAwaySettingsMade(bool keyWasThere, const FoldersMade& folders) {
    // A key an earlier install made stays with its unit.
    if (!keyWasThere && RemoveParametersKey()) {
        folders.RemoveThoseLeftEmpty();
    }
}

BOOL ServiceModule::RemoveParametersKey() {
    // The service's key with its parameters, then the keys above it that held nothing else, then the
    // machine's settings files when nothing is left in them: an install followed by a remove leaves the
    // machine as it was, with no settings file every user's start would read.
    CString key = DOLIVA_SERVICE_PARAMETERS_KEY;
    // Cuts off the last part of the path, so that the key above the parameters goes with
    // everything in it: for A\B\C the tree A\B is deleted.
    key = key.Left(key.ReverseFind(u'\\'));
    LONG result = ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, key);
    CString message;
    // A key that is not there counts as deleted, so a removal that follows a half-done one still
    // gets to the settings file.
    if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) {
        message.Format(u"Problem deleting key %s (%s)\n", key.GetString(),
                       SystemErrorText(static_cast<DWORD>(result)).c_str());
        CopyText(m_messageText, std::size(m_messageText), message);
        ShowMessage(u"Error");
        return FALSE;
    }
    // Climbs one level per turn, searching the shortened path each time. Once the tree A\B\C is
    // gone, this tries A\B and then A, and ends when no backslash is left. A key that still holds
    // something, or cannot be deleted, ends the climb without being an error.
    for (int slash = key.ReverseFind(u'\\'); slash > 0; slash = key.ReverseFind(u'\\')) {
        key = key.Left(slash);
        if (!KeyHoldsNothing(key) || ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, key) != ERROR_SUCCESS) {
            break;
        }
    }
    std::string why;
    if (!doliva::registry::RemoveMachineHiveWhenEmpty(&why)) {
        message.Format(u"Problem removing the settings file %s (%s)\n",
                       Utf8ToUtf16(doliva::registry::MachineHivePath()).c_str(), Utf8ToUtf16(why).c_str());
        CopyText(m_messageText, std::size(m_messageText), message);
        ShowMessage(u"Error");
        return FALSE;
    }
    return TRUE;
}

// Fills the shared status record and sends it; m_statusHandle must be registered by then. No
// controls are accepted while the start is pending. If the report fails, the stop event is set, so
// that ServiceMain goes on to close the program instead of waiting for a stop that may not come.
BOOL ServiceModule::ReportStatus(DWORD currentState, DWORD exitCode, DWORD checkpoint, DWORD waitHint) {
    m_status.dwCurrentState = currentState;
    m_status.dwControlsAccepted =
        currentState == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE;
    m_status.dwWin32ExitCode = exitCode;
    m_status.dwCheckPoint = checkpoint;
    m_status.dwWaitHint = waitHint;
    BOOL ok = ::SetServiceStatus(m_statusHandle, &m_status);
    if (!ok) {
        SignalStop();
    }
    return ok;
}

void ServiceModule::StartDispatcher() {
    // A manual-reset event, unset at first: once set it stays set, so a stop signalled before
    // ServiceMain begins to wait is not lost. It must exist before the thread that leads to that
    // wait.
    m_stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_dispatcherThread = ::CreateThread(nullptr, 0, ServiceDispatcherThread, nullptr, 0, nullptr);
}

void ServiceModule::SignalStop() {
    if (m_stopEvent) {
        ::SetEvent(m_stopEvent);
    }
}

void ServiceModule::CloseStopEvent() {
    if (m_stopEvent) {
        ::CloseHandle(m_stopEvent);
        m_stopEvent = nullptr;
    }
}

void ServiceModule::WaitForDispatcher(DWORD milliseconds) {
    if (m_dispatcherThread) {
        ::WaitForSingleObject(m_dispatcherThread, milliseconds);
    }
}

void ServiceModule::SuspendGuiThread() {
    // The flag goes up before the message is posted, or the hook could meet that message with the
    // flag still down and let the GUI thread run on.
    m_guiSuspended = true;
    // Wakes the GUI thread's wait for a message, so that it stops at once rather than at its next input.
    ::PostThreadMessageW(m_mainThreadId, WM_NULL, 0, 0);
}

void ServiceModule::ResumeGuiThread() {
    {
        // Changed under the mutex: otherwise the notify could fall between the waiter's test of
        // the flag and its sleep, and the GUI thread would stay held.
        std::lock_guard lock(m_pauseMutex);
        m_guiSuspended = false;
    }
    m_pauseChanged.notify_all();
}

// Blocks the calling thread until the flag is down. The test inside the wait covers stray wake-ups
// and a resume that came before the wait began.
void ServiceModule::HoldWhileSuspended() {
    std::unique_lock lock(m_pauseMutex);
    m_pauseChanged.wait(lock, [this] { return !m_guiSuspended.load(); });
}

void ServiceModule::InstallPauseHook() {
    if (!m_pauseHook) {
        m_pauseHook = ::SetWindowsHookExW(WH_GETMESSAGE, PauseHookProc, nullptr, m_mainThreadId);
    }
}

void ServiceModule::RemovePauseHook() {
    if (m_pauseHook) {
        ::UnhookWindowsHookEx(m_pauseHook);
        m_pauseHook = nullptr;
    }
}

// Runs on the GUI thread as it fetches a message, so holding here stops the thread before that
// message is dispatched; it is handled after the resume. Windows requires a hook to pass a
// negative code on without acting on it.
LRESULT CALLBACK ServiceModule::PauseHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && g_serviceModule && g_serviceModule->m_guiSuspended) {
        g_serviceModule->HoldWhileSuspended();
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Splits the line at blanks and returns the words, with the given first word at index 0, in one
// malloc block that the caller releases with a single std::free of the array. The outputs are
// written only on success. With "Service" as first word, the line a "b c" gives 3 words: Service,
// a and b c.
BOOL SplitCommandLine(LPCWSTR firstWord, LPCWSTR commandLine, int* wordCount, LPWSTR** words) {
    if (!commandLine || !wordCount || !words) {
        return FALSE;
    }
    std::vector<std::u16string> list;
    list.emplace_back(firstWord ? firstWord : u"");
    const char16_t* p = commandLine;
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (*p) {
        while (*p && blank(*p)) {
            ++p;
        }
        if (!*p) {
            break;
        }
        std::u16string word;
        // A quote counts only at the start of a word and is closed by its own kind, so a"b c"
        // splits into a"b and c". Without a closing quote the word takes in the rest of the line,
        // and an empty pair gives an empty word.
        if (*p == u'"' || *p == u'\'') {
            char16_t quote = *p++;
            while (*p && *p != quote) {
                word += *p++;
            }
            if (*p) {
                ++p;
            }
        } else {
            while (*p && !blank(*p)) {
                word += *p++;
            }
        }
        list.push_back(std::move(word));
    }
    size_t textUnits = 0;
    for (const auto& w : list) {
        textUnits += w.size() + 1;
    }
    // The pointers come first, since the start of a malloc block is aligned for them. For the
    // words Service, a and b c the text behind them takes 8 + 2 + 4 = 14 units, terminators
    // included.
    size_t pointerBytes = list.size() * sizeof(LPWSTR);
    auto* block = static_cast<unsigned char*>(std::malloc(pointerBytes + textUnits * sizeof(WCHAR)));
    if (!block) {
        return FALSE;
    }
    auto** array = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<WCHAR*>(block + pointerBytes);
    for (size_t i = 0; i < list.size(); ++i) {
        array[i] = text;
        std::memcpy(text, list[i].data(), list[i].size() * sizeof(WCHAR));
        text[list[i].size()] = 0;
        text += list[i].size() + 1;
    }
    *wordCount = static_cast<int>(list.size());
    *words = array;
    return TRUE;
}

// Connects the process to the service manager, which leads to ServiceMain being called; a
// successful dispatcher call returns only after the service has stopped. With no manager to
// connect to, the thread ends without a message and the GUI runs on by itself.
DWORD WINAPI ServiceDispatcherThread(LPVOID) {
    if (!g_serviceModule) {
        ::MessageBoxW(nullptr, u"The Service Class is NULL in the Service Control Thread", u"Error", MB_OK);
        return 0;
    }
    WCHAR name[] = DOLIVA_SERVICE_NAME;
    const SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
    if (::StartServiceCtrlDispatcherW(table)) {
        return 0;
    }
    DWORD error = ::GetLastError();
    if (StartedByServiceManager()) {
        TakeSigtermAsCloseRequest(); // systemd's stop will not come through the dispatcher
    }
    CString detail;
    switch (error) {
    case ERROR_FAILED_SERVICE_CONTROLLER_CONNECT:
        return 0; // started from the desktop, not by the service manager
    case ERROR_INVALID_DATA:
        detail = u"The dispatch table contains entries that are not in the proper format.";
        break;
    case ERROR_SERVICE_ALREADY_RUNNING:
        detail = u"The process has already called StartServiceCtrlDispatcher.";
        break;
    default:
        detail = ServiceErrorWords(error);
        break;
    }
    CopyText(g_serviceModule->m_detailText, std::size(g_serviceModule->m_detailText), detail);
    CString message;
    message.Format(u"Failed: to Start Service Control Dispatcher.\n%s\n", g_serviceModule->m_detailText);
    ::MessageBoxW(nullptr, message, u"Error", MB_OK);
    return 0;
}

// Registers the control handler, reports the service as running and sleeps until the stop event is
// set. If registering or reporting fails, the wait is skipped. Either way the GUI thread is
// released, STOPPED is reported if there is a status handle, and the program is closed unless it
// is already ending.
void ServiceMain(DWORD, LPWSTR*) {
    ServiceModule* module = g_serviceModule;
    if (!module) {
        return;
    }
    module->m_statusHandle = ::RegisterServiceCtrlHandlerW(DOLIVA_SERVICE_NAME, ServiceControlHandler);
    if (module->m_statusHandle) {
        module->m_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
        module->m_status.dwServiceSpecificExitCode = 0;
        if (module->ReportStatus(SERVICE_START_PENDING, NO_ERROR, 1, 6000) &&
            module->ReportStatus(SERVICE_RUNNING, NO_ERROR, 0, 0)) {
            ::WaitForSingleObject(module->m_stopEvent, INFINITE);
        }
    }
    // A paused GUI thread must be able to close.
    module->ResumeGuiThread();
    if (module->m_statusHandle) {
        module->ReportStatus(SERVICE_STOPPED, module->m_stopExitCode, 0, 0);
    }
    // AfxWinMainWithService sets this before it signals the stop itself; a close request would
    // then come to a GUI whose loop is over.
    if (module->m_guiEnding) {
        return;
    }
    CWinApp* app = AfxGetApp();
    if ((app && app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) || ProgramCloseWatched()) {
        // The user's Close, from the top of the GUI thread's loop: a WM_CLOSE posted into a modal loop would
        // destroy the view under the code that opened it. A stop while the program still starts waits for
        // its main window rather than ending the process with nothing saved. Held up, it ends as SIGTERM
        // would end it.
        ArmForcedEnd(SIGTERM);
        RequestProgramClose();
    } else {
        ::_exit(0);
    }
}

// Does little itself, so that the manager gets its answer quickly: a stop is reported as pending
// and sets the event, and the rest is left to ServiceMain.
void ServiceControlHandler(DWORD control) {
    ServiceModule* module = g_serviceModule;
    if (!module) {
        return;
    }
    DWORD state = module->m_status.dwCurrentState;
    switch (control) {
    case SERVICE_CONTROL_STOP:
        module->ReportStatus(SERVICE_STOP_PENDING, NO_ERROR, 1, 3000);
        module->SignalStop();
        break;
    case SERVICE_CONTROL_PAUSE:
        if (state == SERVICE_RUNNING) {
            module->SuspendGuiThread();
            module->ReportStatus(SERVICE_PAUSED, NO_ERROR, 0, 0);
        } else {
            module->ReportStatus(state, NO_ERROR, 0, 0);
        }
        break;
    case SERVICE_CONTROL_CONTINUE:
        if (module->IsGuiThreadSuspended()) {
            module->ResumeGuiThread();
        }
        module->ReportStatus(SERVICE_RUNNING, NO_ERROR, 0, 0);
        break;
    default:
        // Interrogation and unknown controls report the state as it is.
        module->ReportStatus(state, NO_ERROR, 0, 0);
        break;
    }
}

// The result is -1 when the framework cannot start, 0 or 1 after -install or -remove, and
// otherwise what the application's Run or ExitInstance returns.
int AfxWinMainWithService(int argc, char** argv) {
    int result = -1;
    CWinApp* app = AfxGetApp();
    if (!app || !AfxWinInit(argc, argv) || !app->InitApplication()) {
        AfxWinTerm();
        return result;
    }

    g_serviceModule = new ServiceModule;
    g_serviceModule->m_instance = app->m_hInstance;
    g_serviceModule->m_previousInstance = app->m_hPrevInstance;
    g_serviceModule->m_commandLine = app->m_lpCmdLine;
    g_serviceModule->m_showCommand = app->m_nCmdShow;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                      &g_serviceModule->m_mainThread, 0, FALSE, DUPLICATE_SAME_ACCESS);
    g_serviceModule->m_mainThreadId = ::GetCurrentThreadId();

    int wordCount = 0;
    LPWSTR* words = nullptr;
    bool serviceTakesSigterm = false;
    if (SplitCommandLine(u"Service", app->m_lpCmdLine, &wordCount, &words)) {
        // Service mode is the default, and the last of -service and -noservice wins: given in that
        // order, they leave 0.
        g_serviceModule->m_runAsService = 1;
        for (int i = 1; i < wordCount; ++i) {
            if (_wcsicmp(words[i], u"-service") == 0) {
                g_serviceModule->m_runAsService = 1;
            }
            if (_wcsicmp(words[i], u"-noservice") == 0) {
                g_serviceModule->m_runAsService = 0;
            }
            bool install = _wcsicmp(words[i], u"-install") == 0;
            bool remove = !install && _wcsicmp(words[i], u"-remove") == 0;
            if (install || remove) {
                // A script (or a package's installer) must be able to tell a refusal from success.
                const BOOL done = install ? g_serviceModule->Install(DOLIVA_SERVICE_NAME)
                                          : g_serviceModule->Remove(DOLIVA_SERVICE_NAME);
                std::free(words);
                g_serviceModule->CloseStopEvent();
                delete g_serviceModule;
                g_serviceModule = nullptr;
                return done ? 0 : 1;
            }
        }
        std::free(words);
        if (g_serviceModule->m_runAsService == 1) {
            g_serviceModule->InstallPauseHook();
            serviceTakesSigterm = StartedByServiceManager();
        } else {
            delete g_serviceModule;
            g_serviceModule = nullptr;
        }
    }
    ListenForOutsideCloseRequests(serviceTakesSigterm);
    if (g_serviceModule && g_serviceModule->m_runAsService == 1) {
        // Started before InitInstance, so that the manager can hear that the service is running
        // while the program still loads.
        g_serviceModule->StartDispatcher();
    }

    if (app->InitInstance()) {
        result = app->Run();
    } else {
        if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) {
            app->m_pMainWnd->DestroyWindow();
        }
        result = app->ExitInstance();
    }

    StopListeningForOutsideCloseRequests();
    if (g_serviceModule) {
        // The flag goes first and the signal second: ServiceMain reads the flag once it wakes, and
        // would otherwise ask a finished GUI to close.
        g_serviceModule->m_guiEnding = true;
        g_serviceModule->SignalStop();
    }
    AfxWinTerm();
    if (g_serviceModule) {
        // The service side still uses the module and its event, so it gets up to 3 seconds to
        // finish before both are taken away.
        g_serviceModule->WaitForDispatcher(3000);
        g_serviceModule->CloseStopEvent();
        delete g_serviceModule;
        g_serviceModule = nullptr;
    }
    return result;
}
