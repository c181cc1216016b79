/*
 * Implements file mappings on POSIX shared memory. Creating or opening a mapping yields a kernel
 * object around a descriptor, found by name through the registry or, when unnamed, backed by an
 * anonymous memfd. Mapping a view calls mmap on that descriptor and records base address, length
 * and a reference to the object in the shared views table, which unmapping and flushing consult.
 * The registry lock guards that table and the set of created names. The object's destructor takes
 * the same lock, so the last reference to a mapping has to be dropped outside it.
 */
#include "platform/kernel/SharedMemory.h"

#include "platform/kernel/KernelDetail.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kernel_detail;

namespace {

// The allocation granularity the API reports (64 KiB); view offsets must be multiples of it.
constexpr std::uint64_t kGranularity = 64 * 1024;

// Owns one descriptor and, in the creating process, the block's POSIX name. Handles and views
// share it by reference count, so closing the last handle leaves a mapped view's object alive. A
// creator of 0 marks an object that must not remove a name: an opened block or an unnamed one.
class FileMappingObject : public KernelObject {
public:
    FileMappingObject(int fd, std::uint64_t size, bool writable, std::string shmName, pid_t creator)
        : fd_(fd), size_(size), writable_(writable), shmName_(std::move(shmName)), creator_(creator) {}

    ~FileMappingObject() override {
        close(fd_);
        // A forked child holds copies of its parent's objects; only the creating process removes the name.
        if (creator_ != 0 && creator_ == getpid()) {
            // The process id is compared as well as tested for 0, because after a fork the child's
            // getpid() differs from the stored creator and this branch is skipped there.
            shm_unlink(shmName_.c_str());
            std::lock_guard lock(G().registry);
            G().createdShm.erase(shmName_);
        }
    }

    // A mapping has no signalled state to wait for.
    bool IsWaitable() const override { return false; }

    int Fd() const { return fd_; }
    // For a block that was already there this is the size found on opening, not the size the
    // caller asked for; view bounds are checked against it.
    std::uint64_t Size() const { return size_; }
    bool Writable() const { return writable_; }

private:
    const int fd_;
    const std::uint64_t size_;
    const bool writable_;
    const std::string shmName_;
    const pid_t creator_;
};

// FNV-1a over raw bytes: each byte is xored in before the multiplication, which wraps modulo 2^64.
// The result becomes part of shared object names, so processes must compute it identically to find
// each other's blocks.
std::uint64_t Fnv1a(const void* data, std::size_t bytes, std::uint64_t hash = 0xcbf29ce484222325ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) {
        hash = (hash ^ p[i]) * 0x100000001b3ull;
    }
    return hash;
}

std::string Hex16(std::uint64_t value) {
    // Sixteen digits and the terminating null. Zero padding keeps the width fixed: 255 gives
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Covers blocks whose handles or views are still open at exit, since their destructors may not
// have run by then. Names whose objects went earlier have already left the set.
void UnlinkCreatedBlocksAtExit() {
    std::lock_guard lock(G().registry);
    for (const std::string& name : G().createdShm) {
        shm_unlink(name.c_str());
    }
    G().createdShm.clear();
}

void EnsureExitCleanup() {
    // However many named mappings are created, the handler is registered once.
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(&UnlinkCreatedBlocksAtExit); });
}

// Opens the block `shm`, creating it with `size` bytes when it does not exist. Runs under the registry lock.
std::shared_ptr<KernelObject> CreateOrOpenBlock(const std::string& shm, std::uint64_t size, bool writable,
                                                bool& existedBefore) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        // O_EXCL makes creation atomic between processes: one caller creates the name and the
        // others get EEXIST and go on to open it. The mode 0600 limits the block to its user.
        int fd = shm_open(shm.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
                // The error is recorded before the cleanup calls, which may change errno.
                // Unlinking keeps an unsized block from staying behind under the name.
                SetLastErrorFromErrno();
                close(fd);
                shm_unlink(shm.c_str());
                return nullptr;
            }
            // The exit handler finds the name here; the destructor takes it out again. The
            // registry lock is already held by the caller, so it is not taken here.
            G().createdShm.insert(shm);
            return std::make_shared<FileMappingObject>(fd, size, writable, shm, getpid());
        }
        if (errno != EEXIST) {
            SetLastErrorFromErrno();
            return nullptr;
        }
        fd = shm_open(shm.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) {
            if (errno == ENOENT) {
                continue; // removed in between: try creating it again
            }
            SetLastErrorFromErrno();
            return nullptr;
        }
        struct stat info {};
        fstat(fd, &info);
        auto existing = static_cast<std::uint64_t>(info.st_size);
        if (existing == 0) {
            // Its creator has not sized it yet; it will size it the same way.
            if (ftruncate(fd, static_cast<off_t>(size)) == 0) {
                existing = size;
            }
        }
        existedBefore = true;
        // Creator 0: this process only opened the block, so its destructor closes the descriptor
        // and leaves the name alone.
        return std::make_shared<FileMappingObject>(fd, existing, writable, shm, 0);
    }
    // Reached when the name existed at each of the three creation attempts yet was gone at each
    // open that followed.
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

std::shared_ptr<KernelObject> OpenBlock(const std::string& shm) {
    bool writable = true;
    int fd = shm_open(shm.c_str(), O_RDWR | O_CLOEXEC, 0);
    // Without write permission the block is opened read-only, and the cleared flag makes
    // MapViewOfFile refuse shared write views. Any other error is reported as it is.
    if (fd < 0 && errno == EACCES) {
        writable = false;
        fd = shm_open(shm.c_str(), O_RDONLY | O_CLOEXEC, 0);
    }
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(errno));
        return nullptr;
    }
    struct stat info {};
    fstat(fd, &info);
    return std::make_shared<FileMappingObject>(fd, static_cast<std::uint64_t>(info.st_size), writable, shm,
                                               0);
}

} // namespace

std::string SharedMemoryObjectName(std::u16string_view name) {
    name = StripNamespacePrefix(name);
    std::string encoded;
    for (char16_t unit : name) {
        // The underscore is not in the accepted set, so it is escaped too, as _005f; otherwise a
        // literal "_0020" and an escaped space would look alike. "a b" becomes "a_0020b".
        if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
            (unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u'-') {
            encoded.push_back(static_cast<char>(unit));
        } else {
            // Underscore, four hex digits and the null; a 16-bit unit never needs more digits.
            char escape[6];
            std::snprintf(escape, sizeof escape, "_%04x", static_cast<unsigned>(unit));
            encoded += escape;
        }
    }
    // Escapes are unambiguous, so distinct names give distinct objects; overly long ones keep a hash of
    // the whole name instead of their tail.
    if (encoded.size() > 160) {
        // Gives 120 + 1 + 16 = 137 characters. A short name cannot produce the same text, because
        // its own '~' would have been escaped. With the prefix, the longest result stays under
        // Linux's 255-character limit for a name.
        encoded = encoded.substr(0, 120) + "~" + Hex16(Fnv1a(name.data(), name.size() * sizeof(char16_t)));
    }
    // An unset variable and an empty one give the same scope.
    const char* scope = std::getenv("DOLIVA_CONFIG_DIR");
    const std::string_view scopeText = scope != nullptr ? scope : "";
    return "/doliva-" + std::to_string(getuid()) + "-" + Hex16(Fnv1a(scopeText.data(), scopeText.size())) +
           "-" + encoded;
}

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name) {
    if (file != INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // The protection sits in the low byte; flags above it, such as SEC_COMMIT, are dropped.
    // 0x08000004 leaves PAGE_READWRITE.
    const DWORD access = protect & 0xFF;
    if (access != PAGE_READONLY && access != PAGE_READWRITE && access != PAGE_WRITECOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // PAGE_WRITECOPY counts as not writable: its views may be read or copied, but cannot change
    // the shared block.
    const bool writable = access == PAGE_READWRITE;
    const std::uint64_t size = (static_cast<std::uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    // The upper bound is there because ftruncate and mmap take a signed off_t, which a larger size
    // would turn negative.
    if (size == 0 || size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string key;
    if (!NameKey(name, key)) {
        return nullptr;
    }

    std::shared_ptr<KernelObject> object;
    bool existed = false;
    if (key.empty()) {
        // An anonymous memory file has no name another process could open, and it disappears with
        // its last descriptor and mapping. The object therefore gets an empty name and creator 0.
        const int fd = memfd_create("doliva-mapping", MFD_CLOEXEC);
        if (fd < 0) {
            SetLastErrorFromErrno();
            return nullptr;
        }
        if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
            SetLastErrorFromErrno();
            close(fd);
            return nullptr;
        }
        object = std::make_shared<FileMappingObject>(fd, size, writable, std::string(), 0);
    } else {
        EnsureExitCleanup();
        const std::string shm = SharedMemoryObjectName(key);
        bool blockExisted = false;
        // The callback runs when this process has no object under the key. `existed` reports one
        // found in the process and `blockExisted` one found in the system; either leads to
        // ERROR_ALREADY_EXISTS.
        object = FindOrAddNamed(
            key, [&] { return CreateOrOpenBlock(shm, size, writable, blockExisted); }, existed);
        existed = existed || blockExisted;
        if (!object) {
            return nullptr;
        }
        // Events, mutexes and semaphores share the key space, so the object found may be of
        // another kind.
        if (!std::dynamic_pointer_cast<FileMappingObject>(object)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    HANDLE handle = RegisterKernelObject(std::move(object));
    if (handle != nullptr) {
        // Set last, because a successful call tells a new block from an existing one through the
        // last error alone.
        SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    }
    return handle;
}

// The access argument is ignored; what the views may do depends on how OpenBlock managed to open
// the block.
HANDLE OpenFileMappingW(DWORD, BOOL, LPCWSTR name) {
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string key;
    if (!NameKey(name, key)) {
        return nullptr;
    }
    if (key.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const std::string shm = SharedMemoryObjectName(key);
    bool existed = false;
    std::shared_ptr<KernelObject> object = FindOrAddNamed(
        key, [&] { return OpenBlock(shm); }, existed);
    if (!object) {
        return nullptr;
    }
    if (!std::dynamic_pointer_cast<FileMappingObject>(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return RegisterKernelObject(std::move(object));
}

LPVOID MapViewOfFile(HANDLE handle, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
    auto mapping = LookupKernelObjectAs<FileMappingObject>(handle);
    if (!mapping) {
        return nullptr;
    }
    const std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
    // A multiple of 64 KiB is also a multiple of the page size on systems with pages up to that
    // size, as mmap requires.
    if (offset % kGranularity != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    const DWORD access = desiredAccess & ~DWORD{FILE_MAP_EXECUTE};
    // Compared for equality because the FILE_MAP_COPY bit is also part of FILE_MAP_ALL_ACCESS. All
    // access keeps its write bit after the execute bit is removed, so it gives a shared writable
    // view.
    const bool copy = access == FILE_MAP_COPY;
    const bool write = !copy && (access & FILE_MAP_WRITE) != 0;
    if (!copy && !write && (access & FILE_MAP_READ) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Copy views pass even on a read-only mapping, since their writes go to private pages.
    if (write && !mapping->Writable()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // The offset is tested first so that the subtraction cannot wrap. With size 100000 and offset
    // 65536, 34464 bytes remain: a request for 40000 fails, and 0 maps all 34464.
    if (offset >= mapping->Size() || bytes > mapping->Size() - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::size_t length = bytes != 0 ? bytes : static_cast<std::size_t>(mapping->Size() - offset);
    void* base = mmap(nullptr, length, (copy || write) ? PROT_READ | PROT_WRITE : PROT_READ,
                      copy ? MAP_PRIVATE : MAP_SHARED, mapping->Fd(), static_cast<off_t>(offset));
    if (base == MAP_FAILED) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    View stale; // only if the program unmapped a view behind the layer's back; dropped after the lock
    {
        std::lock_guard lock(G().registry);
        View& slot = G().views[reinterpret_cast<std::uintptr_t>(base)];
        stale = std::move(slot);
        // The view takes over the reference, which keeps the object alive after its handles close.
        slot = View{std::move(mapping), length};
    }
    return base;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
    View view;
    {
        std::lock_guard lock(G().registry);
        // The exact base is required; an address inside the view is not found.
        auto it = G().views.find(reinterpret_cast<std::uintptr_t>(baseAddress));
        if (it == G().views.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        view = std::move(it->second);
        // The entry goes before the memory is unmapped. In the other order, another thread's mmap
        // could receive the freed address and record its view, and this erase would then remove
        // that new entry.
        G().views.erase(it);
    }
    munmap(const_cast<void*>(baseAddress), view.length);
    return TRUE;
    // `view` drops its reference to the mapping here, outside the lock.
}

BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T bytes) {
    const auto address = reinterpret_cast<std::uintptr_t>(baseAddress);
    std::uintptr_t start = 0;
    std::size_t length = 0;
    {
        std::lock_guard lock(G().registry);
        // Any address inside a view is accepted. upper_bound gives the first view starting above
        // it, so the one before is the only candidate, and the address must lie below that view's
        // end.
        auto it = G().views.upper_bound(address);
        if (it == G().views.begin() || address >= std::prev(it)->first + std::prev(it)->second.length) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        --it;
        const std::uintptr_t end = it->first + it->second.length;
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        // msync needs a page-aligned start. With 4 KiB pages, address 0x11234 and 0x100 bytes, the
        // start is 0x11000 and the length 0x334. A count of 0, or one past the view, stops at the
        // view's end.
        start = address / page * page;
        length = (bytes == 0 || address + bytes > end ? end : address + bytes) - start;
    }
    // Called after the lock is released, so a slow sync does not hold up other users of the
    // registry.
    if (msync(reinterpret_cast<void*>(start), length, MS_SYNC) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}
