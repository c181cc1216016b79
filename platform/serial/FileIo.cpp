/*
 * Turns the Win32 file calls into calls on whichever IoObject a handle names, and keeps the state
 * of overlapped requests inside the caller's OVERLAPPED. Opening accepts serial port names and
 * hands them to OpenComPort; the other calls look the object up and pass their arguments on. For a
 * request, BeginOverlapped must run before the work can finish, CompleteOverlapped then publishes
 * the result, and GetOverlappedResult polls or waits for it through OverlappedDone. Internal is
 * the one field that tells pending from ended, so it is written and read atomically.
 */
#include "platform/serial/FileIo.h"

#include "platform/base/CodePage.h"
#include "platform/base/LastErrorDetail.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Threads.h"
#include "platform/kernel/Ticks.h"
#include "platform/serial/IoObject.h"
#include "platform/serial/PortMap.h"
#include "platform/serial/SerialPort.h"

#include <atomic>
#include <string>

namespace io_detail {

namespace {

// Or'ed onto a Win32 error so that no error can look like a pending request: code 259 (0x103) is
// stored as 0xC0000103, which differs from STATUS_PENDING (0x103).
constexpr ULONG_PTR kErrorFlag = 0xC0000000u;

// OVERLAPPED has to stay a plain struct for its callers, so atomic access is laid over the field
// for each use.
std::atomic_ref<ULONG_PTR> InternalOf(OVERLAPPED& ov) {
    return std::atomic_ref<ULONG_PTR>(ov.Internal);
}

} // namespace

// Resetting comes first in a request's life: were it done after the work had started, it could
// wipe out the signal of a completion that had already happened, and a waiter would sleep on.
void BeginOverlapped(IoObject& object, LPOVERLAPPED ov) {
    ov->InternalHigh = 0;
    InternalOf(*ov).store(STATUS_PENDING, std::memory_order_release);
    if (ov->hEvent != nullptr) {
        ResetEvent(ov->hEvent);
    } else {
        object.SetSignalled(false);
    }
}

void CompleteOverlapped(IoObject& object, LPOVERLAPPED ov, DWORD error, DWORD bytes) {
    // Once Internal says "done" the caller may drop the OVERLAPPED, so nothing of it is read after that.
    HANDLE event = ov->hEvent;
    // The count goes in before the release store to Internal, so a thread that sees the request
    // ended also sees its count.
    ov->InternalHigh = bytes;
    InternalOf(*ov).store(error == 0 ? 0 : (kErrorFlag | error), std::memory_order_release);
    if (event != nullptr) {
        SetEvent(event);
    } else {
        object.SetSignalled(true);
    }
}

// Leaves *error and *bytes untouched while the request is pending. For an ended one it undoes the
// flag: 0xC00003E3 gives 995, ERROR_OPERATION_ABORTED.
bool OverlappedDone(const OVERLAPPED& ov, DWORD* error, DWORD* bytes) {
    // The acquire load pairs with the release store in CompleteOverlapped. The const_cast is there
    // because atomic_ref takes a non-const object; nothing is written.
    const ULONG_PTR status =
        std::atomic_ref<ULONG_PTR>(const_cast<ULONG_PTR&>(ov.Internal)).load(std::memory_order_acquire);
    if (status == STATUS_PENDING) {
        return false;
    }
    *error = (status & kErrorFlag) == kErrorFlag ? static_cast<DWORD>(status & ~kErrorFlag) : 0;
    *bytes = static_cast<DWORD>(ov.InternalHigh);
    return true;
}

} // namespace io_detail

namespace {

// The shared_ptr holds the object for the whole call, even if another thread closes the handle
// meanwhile.
std::shared_ptr<IoObject> LookupIo(HANDLE handle) {
    return LookupKernelObjectAs<IoObject>(handle);
}

} // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
    return CreateFileCancellableW(fileName, desiredAccess, shareMode, attributes, creationDisposition,
                                  flagsAndAttributes, templateFile, nullptr);
}

HANDLE CreateFileCancellableW(LPCWSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                              DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE, HANDLE cancel) {
    if (fileName == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const int port = doliva::serial::ComPortNumber(fileName, true);
    if (port == 0) {
        // Only serial ports are opened through handles so far.
        std::u16string name(fileName);
        // Drops the four characters of the device prefix, so "\\.\LPT1" is reported as "LPT1: not
        // a serial port name".
        if (name.starts_with(u"\\\\.\\")) {
            name.erase(0, 4);
        }
        SetLastErrorDetail(ERROR_FILE_NOT_FOUND, name.empty() ? std::string("no serial port named")
                                                              : Utf16ToUtf8(name) + ": not a serial port name");
        return INVALID_HANDLE_VALUE;
    }
    if (creationDisposition != OPEN_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = doliva::serial::OpenComPort(port, desiredAccess, flagsAndAttributes, cancel);
    // OpenComPort answers null on failure, while callers of CreateFile test for
    // INVALID_HANDLE_VALUE.
    return handle != nullptr ? handle : INVALID_HANDLE_VALUE;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
    std::shared_ptr<IoObject> io = LookupIo(file);
    if (!io) {
        return FALSE;
    }
    // A null buffer is accepted for a request of zero bytes, which still reaches the object.
    if (buffer == nullptr && bytesToRead > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return io->Read(buffer, bytesToRead, bytesRead, overlapped);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped) {
    std::shared_ptr<IoObject> io = LookupIo(file);
    if (!io) {
        return FALSE;
    }
    if (buffer == nullptr && bytesToWrite > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return io->Write(buffer, bytesToWrite, bytesWritten, overlapped);
}

BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD transferred, BOOL wait) {
    if (overlapped == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD error = 0;
    DWORD bytes = 0;
    while (!io_detail::OverlappedDone(*overlapped, &error, &bytes)) {
        if (!wait) {
            SetLastError(ERROR_IO_INCOMPLETE);
            return FALSE;
        }
        // The event may be set by someone else before the request ends; look again after every wake.
        HANDLE target = overlapped->hEvent != nullptr ? overlapped->hEvent : file;
        if (WaitForSingleObject(target, INFINITE) == WAIT_FAILED) {
            return FALSE;
        }
        if (overlapped->hEvent == nullptr) {
            // The handle stays signalled after a completion; do not spin on it while another request runs.
            if (!io_detail::OverlappedDone(*overlapped, &error, &bytes)) {
                Sleep(1);
            }
        }
    }
    // The count is stored before the error is looked at, so a write cancelled after 40 bytes
    // reports 40 along with FALSE.
    if (transferred != nullptr) {
        *transferred = bytes;
    }
    if (error != 0) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL CancelIo(HANDLE file) {
    std::shared_ptr<IoObject> io = LookupIo(file);
    if (!io) {
        return FALSE;
    }
    // How many requests ended is ignored: having none pending is still a success here, unlike in
    // CancelIoEx.
    io->Cancel(GetCurrentThreadId(), nullptr);
    return TRUE;
}

BOOL CancelIoEx(HANDLE file, LPOVERLAPPED overlapped) {
    std::shared_ptr<IoObject> io = LookupIo(file);
    if (!io) {
        return FALSE;
    }
    // Thread id 0 stands for every thread, so a request issued elsewhere can be cancelled too.
    if (io->Cancel(0, overlapped) == 0) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
    std::shared_ptr<IoObject> io = LookupIo(file);
    if (!io) {
        return FALSE;
    }
    return io->Flush();
}

DWORD GetFileType(HANDLE file) {
    std::shared_ptr<IoObject> io = LookupIo(file);
    if (!io) {
        return FILE_TYPE_UNKNOWN;
    }
    // FILE_TYPE_UNKNOWN can be an answer as well as a failure; the cleared error lets the caller
    // tell them apart.
    SetLastError(NO_ERROR);
    return io->FileType();
}
