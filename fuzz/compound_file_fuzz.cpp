// The compound file reader over arbitrary bytes (an OLE object cell's data is untrusted): it must never read
// out of bounds or loop, what it accepts must write out and read back as the same tree, and the storage
// objects opened on it must walk, read and copy every element.
#include "platform/ole/CompoundFile.h"
#include "platform/ole/CompoundStorage.h"
#include "platform/ole/HGlobalStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The root's name is the format's own ("Root Entry" when written), whatever a file says.
bool SameTree(const CompoundElement& a, const CompoundElement& b, bool root = true) {
    if ((!root && CompoundNameCompare(a.name, b.name) != 0) || a.type != b.type || a.data != b.data ||
        a.children.size() != b.children.size() || (a.IsStorage() && a.clsid != b.clsid)) {
        return false;
    }
    for (const auto& child : a.children) {
        const std::shared_ptr<CompoundElement> other = b.Find(child->name);
        if (!other || !SameTree(*child, *other, false)) {
            return false;
        }
    }
    return true;
}

// Every element opened through the interfaces, every stream read whole.
void Walk(IStorage* storage, int depth) {
    IEnumSTATSTG* elements = nullptr;
    if (depth > 300 || FAILED(storage->EnumElements(0, nullptr, 0, &elements))) {
        return;
    }
    STATSTG stat{};
    ULONG fetched = 0;
    while (elements->Next(1, &stat, &fetched) == S_OK) {
        if (stat.type == STGTY_STREAM) {
            IStream* stream = nullptr;
            if (FAILED(storage->OpenStream(stat.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                           &stream))) {
                std::abort();
            }
            BYTE chunk[4096];
            ULONG read = 0;
            ULONGLONG total = 0;
            while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read) {
                total += read;
            }
            if (total != stat.cbSize.QuadPart) {
                std::abort();
            }
            stream->Release();
        } else {
            IStorage* child = nullptr;
            if (FAILED(storage->OpenStorage(stat.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr,
                                            0, &child))) {
                std::abort();
            }
            Walk(child, depth + 1);
            child->Release();
        }
        CoTaskMemFree(stat.pwcsName);
    }
    elements->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so that any read past the end is caught.
    const std::vector<BYTE> bytes(data, data + size);
    CompoundElement root;
    if (FAILED(CompoundFileRead(bytes.data(), bytes.size(), root))) {
        return 0;
    }
    const std::vector<BYTE> written = CompoundFileWrite(root);
    CompoundElement again;
    if (FAILED(CompoundFileRead(written.data(), written.size(), again)) || !SameTree(root, again)) {
        std::abort();
    }

    ILockBytes* lockBytes = nullptr;
    CreateILockBytesOnHGlobal(nullptr, TRUE, &lockBytes);
    ULONG put = 0;
    lockBytes->WriteAt(ULARGE_INTEGER{}, bytes.data(), static_cast<ULONG>(bytes.size()), &put);
    IStorage* storage = nullptr;
    if (FAILED(StgOpenStorageOnILockBytes(lockBytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          &storage))) {
        std::abort();
    }
    Walk(storage, 0);
    ILockBytes* copyBytes = nullptr;
    CreateILockBytesOnHGlobal(nullptr, TRUE, &copyBytes);
    IStorage* copy = nullptr;
    StgCreateDocfileOnILockBytes(copyBytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &copy);
    if (FAILED(storage->CopyTo(0, nullptr, nullptr, copy))) {
        std::abort();
    }
    copy->Release();
    copyBytes->Release();
    storage->Release();
    lockBytes->Release();
    return 0;
}
