/*
 * Keeps each thread's last error as a code with optional words beside it, and turns codes into
 * text. Failures of system calls come in through errno, are mapped to the nearest Win32 code and
 * stored; SystemErrorText later looks the code up in a fixed table, and FormatMessageW delivers
 * that text in the caller's buffer or in a new block. Code and words are replaced together, so
 * words never outlive the error they belong to. The local memory functions are thin wrappers over
 * the C heap, and FormatMessageW takes its blocks from them.
 */
#include "platform/base/LastError.h"

#include "platform/base/HResults.h"
#include "platform/base/LastErrorDetail.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {
// One per thread, so a failure on one thread cannot overwrite the code another thread is about to
// read.
thread_local DWORD t_lastError = ERROR_SUCCESS;
// The words that came with the last error, if any; a thread's own as the code is.
thread_local std::string t_lastErrorDetail;

// The code is unsigned, so HRESULT rows are cast to DWORD and compare equal to the message id a
// caller passes. The text points to a literal and needs no freeing.
struct ErrorText {
    DWORD code;
    const char16_t* text;
};

// Searched from the top, and the first match wins. Win32 codes and HRESULTs can share the table
// because the failed HRESULTs have the top bit set: ERROR_ACCESS_DENIED is 5, while E_ACCESSDENIED
// is 0x80070005. Texts are stored without a line end, which FormatMessageW adds.
constexpr ErrorText kTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, u"Incorrect function."},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, u"The system cannot open the file."},
    {ERROR_ACCESS_DENIED, u"Access is denied."},
    {ERROR_INVALID_HANDLE, u"The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough storage is available to process this command."},
    {ERROR_BAD_FORMAT, u"An attempt was made to load a program with an incorrect format."},
    {ERROR_INVALID_DATA, u"The data is invalid."},
    {ERROR_OUTOFMEMORY, u"Not enough storage is available to complete this operation."},
    {ERROR_WRITE_PROTECT, u"The media is write protected."},
    {ERROR_BAD_UNIT, u"The system cannot find the device specified."},
    {ERROR_NOT_READY, u"The device is not ready."},
    {ERROR_CRC, u"Data error (cyclic redundancy check)."},
    {ERROR_SEEK, u"The drive cannot locate a specific area or track on the disk."},
    {ERROR_WRITE_FAULT, u"The system cannot write to the specified device."},
    {ERROR_READ_FAULT, u"The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, u"A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION,
     u"The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION,
     u"The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_HANDLE_EOF, u"Reached the end of the file."},
    {ERROR_HANDLE_DISK_FULL, u"The disk is full."},
    {ERROR_NOT_SUPPORTED, u"The request is not supported."},
    {ERROR_DEV_NOT_EXIST, u"The specified network resource or device is no longer available."},
    {ERROR_FILE_EXISTS, u"The file exists."},
    {ERROR_CANNOT_MAKE, u"The directory or file cannot be created."},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, u"The pipe has been ended."},
    {ERROR_OPEN_FAILED, u"The system cannot open the device or file specified."},
    {ERROR_BUFFER_OVERFLOW, u"The file name is too long."},
    {ERROR_DISK_FULL, u"There is not enough space on the disk."},
    {ERROR_FILE_TOO_LARGE, u"The file size exceeds the limit allowed and cannot be saved."},
    {ERROR_CALL_NOT_IMPLEMENTED, u"This function is not supported on this system."},
    {ERROR_SEM_TIMEOUT, u"The semaphore timeout period has expired."},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_NEGATIVE_SEEK, u"An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_DIR_NOT_EMPTY, u"The directory is not empty."},
    {ERROR_NOT_LOCKED, u"The segment is already unlocked."},
    {ERROR_BUSY, u"The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, u"The filename or extension is too long."},
    {ERROR_MORE_DATA, u"More data is available."},
    {WAIT_TIMEOUT, u"The wait operation timed out."},
    {ERROR_NO_MORE_ITEMS, u"No more data is available."},
    {ERROR_NOT_OWNER, u"Attempt to release mutex not owned by caller."},
    {ERROR_TOO_MANY_POSTS, u"Too many posts were made to a semaphore."},
    {ERROR_INVALID_ADDRESS, u"Attempt to access invalid address."},
    {ERROR_MAPPED_ALIGNMENT,
     u"The base address or the file offset specified does not have the proper alignment."},
    {ERROR_OPERATION_ABORTED,
     u"The I/O operation has been aborted because of either a thread exit or an application request."},
    {ERROR_IO_INCOMPLETE, u"Overlapped I/O event is not in a signaled state."},
    {ERROR_IO_PENDING, u"Overlapped I/O operation is in progress."},
    {ERROR_NOACCESS, u"Invalid access to memory location."},
    {ERROR_BADDB, u"The configuration registry database is corrupt."},
    {ERROR_BADKEY, u"The configuration registry key is invalid."},
    {ERROR_CANTOPEN, u"The configuration registry key could not be opened."},
    {ERROR_CANTREAD, u"The configuration registry key could not be read."},
    {ERROR_CANTWRITE, u"The configuration registry key could not be written."},
    {ERROR_REGISTRY_CORRUPT,
     u"The structure of one of the files containing registry data is corrupt, or the system's memory image "
     u"of "
     u"the file is corrupt, or the file could not be recovered because the alternate copy or log was absent "
     u"or corrupt."},
    {ERROR_REGISTRY_IO_FAILED, u"An I/O operation initiated by the registry failed unrecoverably."},
    {ERROR_KEY_DELETED, u"Illegal operation attempted on a registry key that has been marked for deletion."},
    {ERROR_INVALID_SERVICE_CONTROL, u"The requested control is not valid for this service."},
    {ERROR_SERVICE_REQUEST_TIMEOUT,
     u"The service did not respond to the start or control request in a timely fashion."},
    {ERROR_SERVICE_NO_THREAD, u"A thread could not be created for the service."},
    {ERROR_SERVICE_ALREADY_RUNNING, u"An instance of the service is already running."},
    {ERROR_SERVICE_DOES_NOT_EXIST, u"The specified service does not exist as an installed service."},
    {ERROR_SERVICE_CANNOT_ACCEPT_CTRL, u"The service cannot accept control messages at this time."},
    {ERROR_SERVICE_NOT_ACTIVE, u"The service has not been started."},
    {ERROR_DATABASE_DOES_NOT_EXIST, u"The database specified does not exist."},
    {ERROR_FAILED_SERVICE_CONTROLLER_CONNECT,
     u"The service process could not connect to the service controller."},
    {ERROR_SERVICE_MARKED_FOR_DELETE, u"The specified service has been marked for deletion."},
    {ERROR_SERVICE_EXISTS, u"The specified service already exists."},
    {ERROR_SERVICE_NOT_IN_EXE,
     u"The executable program that this service is configured to run in does not implement the service."},
    {ERROR_DEVICE_NOT_CONNECTED, u"The device is not connected."},
    {ERROR_NOT_FOUND, u"Element not found."},
    {ERROR_INVALID_WINDOW_HANDLE, u"Invalid window handle."},
    {ERROR_CLASS_ALREADY_EXISTS, u"Class already exists."},
    {ERROR_CLASS_DOES_NOT_EXIST, u"Class does not exist."},
    {ERROR_CLIPBOARD_NOT_OPEN, u"Thread does not have a clipboard open."},
    {ERROR_RESOURCE_DATA_NOT_FOUND, u"The specified image file did not contain a resource section."},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, u"The specified resource type cannot be found in the image file."},
    {ERROR_RESOURCE_NAME_NOT_FOUND, u"The specified resource name cannot be found in the image file."},
    {ERROR_RESOURCE_LANG_NOT_FOUND, u"The specified resource language ID cannot be found in the image file."},
    {ERROR_NOT_ALL_ASSIGNED, u"Not all privileges or groups referenced are assigned to the caller."},
    {ERROR_NO_SUCH_PRIVILEGE, u"A specified privilege does not exist."},
    {ERROR_PRIVILEGE_NOT_HELD, u"A required privilege is not held by the client."},
    {ERROR_TIMEOUT, u"This operation returned because the timeout period expired."},
    // COM and OLE results, as FormatMessage gives them for an HRESULT.
    {static_cast<DWORD>(E_UNEXPECTED), u"Catastrophic failure"},
    {static_cast<DWORD>(E_NOTIMPL), u"Not implemented"},
    {static_cast<DWORD>(E_NOINTERFACE), u"No such interface supported"},
    {static_cast<DWORD>(E_POINTER), u"Invalid pointer"},
    {static_cast<DWORD>(E_ABORT), u"Operation aborted"},
    {static_cast<DWORD>(E_FAIL), u"Unspecified error"},
    {static_cast<DWORD>(E_ACCESSDENIED), u"Access is denied."},
    {static_cast<DWORD>(E_HANDLE), u"The handle is invalid."},
    {static_cast<DWORD>(E_OUTOFMEMORY), u"Not enough memory resources are available to complete this operation."},
    {static_cast<DWORD>(E_INVALIDARG), u"The parameter is incorrect."},
    {static_cast<DWORD>(OLE_E_NOTRUNNING), u"Object is not running"},
    {static_cast<DWORD>(OLE_E_BLANK), u"Uninitialized object"},
    {static_cast<DWORD>(DV_E_FORMATETC), u"Invalid FORMATETC structure"},
    {static_cast<DWORD>(CLASS_E_NOAGGREGATION), u"Class does not support aggregation (or class object is remote)"},
    {static_cast<DWORD>(REGDB_E_CLASSNOTREG), u"Class not registered"},
    {static_cast<DWORD>(CLIPBRD_E_CANT_OPEN), u"OpenClipboard Failed"},
    {static_cast<DWORD>(CO_E_CLASSSTRING), u"Invalid class string"},
    {static_cast<DWORD>(CONVERT10_E_OLESTREAM_GET), u"OLESTREAM Get method failed"},
    {static_cast<DWORD>(CONVERT10_E_OLESTREAM_PUT), u"OLESTREAM Put method failed"},
    {static_cast<DWORD>(CONVERT10_E_OLESTREAM_FMT), u"Contents of the OLESTREAM not in correct format"},
    {static_cast<DWORD>(CONVERT10_E_STG_FMT), u"Contents of the IStorage not in correct format"},
    {static_cast<DWORD>(CONVERT10_E_STG_NO_STD_STREAM),
     u"Contents of IStorage is missing one of the standard streams"},
    {static_cast<DWORD>(STG_E_INVALIDFUNCTION), u"Unable to perform requested operation."},
    {static_cast<DWORD>(STG_E_FILENOTFOUND), u"The element could not be found."},
    {static_cast<DWORD>(STG_E_ACCESSDENIED), u"Access Denied."},
    {static_cast<DWORD>(STG_E_INSUFFICIENTMEMORY),
     u"There is insufficient memory available to complete operation."},
    {static_cast<DWORD>(STG_E_INVALIDPOINTER), u"Invalid pointer error."},
    {static_cast<DWORD>(STG_E_NOMOREFILES), u"There are no more entries to return."},
    {static_cast<DWORD>(STG_E_SEEKERROR), u"An error occurred during a seek operation."},
    {static_cast<DWORD>(STG_E_WRITEFAULT), u"A disk error occurred during a write operation."},
    {static_cast<DWORD>(STG_E_READFAULT), u"A disk error occurred during a read operation."},
    {static_cast<DWORD>(STG_E_FILEALREADYEXISTS), u"The element already exists."},
    {static_cast<DWORD>(STG_E_INVALIDPARAMETER), u"Invalid parameter error."},
    {static_cast<DWORD>(STG_E_MEDIUMFULL), u"There is insufficient disk space to complete operation."},
    {static_cast<DWORD>(STG_E_INVALIDHEADER), u"The data is not a valid compound file."},
    {static_cast<DWORD>(STG_E_INVALIDNAME), u"The name is not valid."},
    {static_cast<DWORD>(STG_E_UNIMPLEMENTEDFUNCTION), u"Unimplemented function."},
    {static_cast<DWORD>(STG_E_INVALIDFLAG), u"Invalid flag error."},
    {static_cast<DWORD>(STG_E_REVERTED), u"The object has been invalidated by a subsequent revert operation."},
    {static_cast<DWORD>(STG_E_DOCFILECORRUPT), u"The compound file is corrupt."},
    {static_cast<DWORD>(DISP_E_BADVARTYPE), u"Bad variable type."},
    {static_cast<DWORD>(DISP_E_BADINDEX), u"Invalid index."},
    {static_cast<DWORD>(DISP_E_ARRAYISLOCKED), u"Memory is locked."},
};
} // namespace

// Reading does not reset the code; it stays until the thread sets another.
DWORD GetLastError() {
    return t_lastError;
}

// Dropping the words here keeps a later plain error from being shown with the explanation of an
// earlier one, even when both have the same code.
void SetLastError(DWORD code) {
    t_lastError = code;
    t_lastErrorDetail.clear();
}

// Stores both parts directly. Calling SetLastError after this, even with the same code, would
// erase the words again, so this has to be the last step of a failure path.
void SetLastErrorDetail(DWORD code, std::string detail) {
    t_lastError = code;
    t_lastErrorDetail = std::move(detail);
}

// Returns a copy, so the caller's words survive the next SetLastError on this thread.
std::string GetLastErrorDetail() {
    return t_lastErrorDetail;
}

// Maps many errno values to fewer Win32 codes, so the original errno cannot be recovered from the
// result. It only translates and leaves the last error alone; SetLastErrorFromErrno does the
// storing.
DWORD Win32ErrorFromErrno(int err) {
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    // EISDIR joins the permission errors because Windows also answers access denied when a
    // directory is opened as if it were a file.
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case ENODEV:
    case ENXIO:
        return ERROR_BAD_UNIT;
    case EIO:
        return ERROR_GEN_FAILURE;
    case EBUSY:
        return ERROR_BUSY;
    // EAGAIN is what a non-blocking lock attempt reports on Linux while someone else holds the
    // lock, and a sharing violation is the Win32 code on which callers commonly retry.
    case EAGAIN:
        return ERROR_SHARING_VIOLATION;
    case ENOSPC:
        return ERROR_DISK_FULL;
    // Gives ERROR_ALREADY_EXISTS, not ERROR_FILE_EXISTS; a caller that tests for the latter has to
    // translate it itself.
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case ENOSYS:
    // On Linux ENOTSUP has the same value as EOPNOTSUPP, so it is covered here, and a case of its
    // own would be a duplicate label.
    case EOPNOTSUPP:
        return ERROR_NOT_SUPPORTED;
    case ECANCELED:
    case EINTR:
        return ERROR_OPERATION_ABORTED;
    // An unlisted errno still becomes a failure, so it can never be mistaken for ERROR_SUCCESS.
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Must run directly after the failed call, since any library call in between may change errno. It
// goes through SetLastError and so clears the words; a caller that wants to add some calls
// SetLastErrorDetail afterwards, for which the returned code is handy. An errno of 0 stores
// ERROR_SUCCESS.
DWORD SetLastErrorFromErrno() {
    DWORD code = Win32ErrorFromErrno(errno);
    SetLastError(code);
    return code;
}

// Never returns an empty string: a code without a row gets a generic sentence with its hexadecimal
// value, so 12345 gives "Unknown error 0x00003039." The last error is not touched.
std::u16string SystemErrorText(DWORD code) {
    for (const auto& e : kTexts) {
        if (e.code == code) {
            return e.text;
        }
    }
    // The longest result is 25 characters plus the terminator, as %08X prints exactly eight digits
    // for a 32-bit code, so 40 bytes leave room.
    char buf[40];
    std::snprintf(buf, sizeof buf, "Unknown error 0x%08X.", static_cast<unsigned>(code));
    // Widening byte by byte is correct only because the text is plain ASCII.
    return std::u16string(buf, buf + std::strlen(buf));
}

// The handle is the heap address itself, so it can be used as a pointer without locking. Of the
// flags only LMEM_ZEROINIT has an effect.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    // A request for 0 bytes asks for 1, because malloc(0) and calloc with size 0 may return null,
    // which would then look like a lack of memory.
    void* p = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return p;
}

// Takes only addresses that came from LocalAlloc or otherwise from the C heap. Null is accepted,
// as free ignores it, and the result is null in every case, which is the Win32 sign of success.
HLOCAL LocalFree(HLOCAL mem) {
    std::free(mem);
    return nullptr;
}

// Returns the length in UTF-16 units without the terminator, or 0 on failure with the last error
// set. The source, language and argument parameters are ignored, so the text is always the table's
// English and inserts are not expanded. An unknown message id is not a failure, because
// SystemErrorText has a sentence for it.
DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, void*) {
    // Only system messages can be served, so a call without FORMAT_MESSAGE_FROM_SYSTEM is refused
    // even when it asks for a message from a string or module.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // System messages on Windows end in a line break too, and callers often strip it. Both units
    // count in the length: "Access is denied." has 17 characters and gives 19 units.
    std::u16string text = SystemErrorText(messageId) + u"\r\n";
    const DWORD units = static_cast<DWORD>(text.size());
    // In this mode the buffer argument is really the address of the caller's pointer, cast to
    // LPWSTR, and nothing is copied into it but the new block's address.
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // Here size is a minimum, not a limit. With 19 units of text, size 0 allocates 20 units
        // and size 64 allocates 64.
        DWORD alloc = units + 1 > size ? units + 1 : size;
        // The block passes to the caller, who releases it with LocalFree. The count is in units,
        // so it is multiplied to bytes for the allocation.
        auto* out = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, alloc * sizeof(WCHAR)));
        // LocalAlloc has already set the last error, and the caller's pointer is left unchanged.
        if (!out) {
            return 0;
        }
        // The string's copy writes no terminator, so the zero is added by hand; the one extra unit
        // in alloc is its place.
        text.copy(out, units);
        out[units] = 0;
        *reinterpret_cast<WCHAR**>(buffer) = out;
        return units;
    }
    // The size has to cover the terminator: 19 units of text fail with size 19 and fit with size
    // 20. Nothing is written on failure, not even a shortened text.
    if (units + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    text.copy(buffer, units);
    buffer[units] = 0;
    return units;
}
