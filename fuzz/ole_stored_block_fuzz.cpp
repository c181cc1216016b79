// The OLE object cell's stored block over arbitrary bytes (a cell's data comes from a database): the
// header, the object's OLE 1 form and the compound file inside it are read against a stand-in server. What
// loads and saves back must give a block that loads again as the same object; no read goes out of bounds.
#include "grid/engine/CGXGridCore.h"
#include "grid_controls/CGXGenericViewerImpl.h"
#include "grid_controls/CGXOlePreview.h"
#include "grid_controls/OleStoredBlock.h"
#include "platform/base/GlobalMemory.h"
#include "platform/display/MessageBox.h"
#include "platform/ole/HGlobalStream.h"
#include "platform/ole/Ole1Stream.h"
#include "tests/grid_controls/FakeOleServer.h"
#include "tests/platform/ole/OleTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct StoredBlockWorld {
    StoredBlockWorld() : owner(&grid) {
        // Messages are the point of failing inputs: not shown.
        DisplaySetMessageBoxResponder([](HWND, const std::u16string&, const std::u16string&, UINT type) {
            return DisplayDefaultMessageBoxAnswer(type);
        });
    }
    oleserver::SketchRuntime runtime;
    CGXGridCore grid;
    CGXOlePreview owner;
};

HGLOBAL StoredBlockCopy(const BYTE* data, size_t size) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (block && size) {
        std::memcpy(::GlobalLock(block), data, size);
        ::GlobalUnlock(block);
    }
    return block;
}

// The sketch's text after the block is loaded, or false.
bool StoredBlockLoad(StoredBlockWorld& world, const BYTE* data, size_t size, CGXGenericViewerImpl& viewer,
                     std::string& text) {
    viewer.SetOwner(&world.owner);
    if (!viewer.LoadFromData(StoredBlockCopy(data, size), &world.grid, FALSE)) {
        return false;
    }
    text = world.runtime.lastObject->text;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static StoredBlockWorld* world = new StoredBlockWorld;
    const std::vector<BYTE> bytes(data, data + size);

    OleStoredBlockHeader header;
    if (OleStoredBlockRead(bytes.data(), bytes.size(), header) &&
        (header.objectOffset + header.objectSize + kOleStoredBlockTrailer != bytes.size())) {
        std::abort();
    }

    // The bytes as an object's OLE 1 form on their own.
    {
        oletest::MemoryOleStream ole1(bytes);
        ILockBytes* lockBytes = nullptr;
        CreateILockBytesOnHGlobal(nullptr, TRUE, &lockBytes);
        IStorage* storage = nullptr;
        StgCreateDocfileOnILockBytes(lockBytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                     &storage);
        OleConvertOLESTREAMToIStorage(&ole1, storage, nullptr);
        storage->Release();
        lockBytes->Release();
    }

    if (size == 0) {
        return 0;
    }
    CGXGenericViewerImpl viewer;
    std::string text;
    if (!StoredBlockLoad(*world, bytes.data(), bytes.size(), viewer, text)) {
        return 0;
    }
    // Saved back, the block loads again as the same sketch. A storage whose class the runtime cannot name
    // (the block's header named another) cannot be saved: the value then stays as it was.
    if (!viewer.SaveStorageToValue()) {
        if (viewer.HasValue()) {
            std::abort();
        }
        viewer.Close();
        return 0;
    }
    CByteArray saved;
    GetByteArrayFromVariantArray(*viewer.GetValue(), saved);
    viewer.Close();
    CGXGenericViewerImpl again;
    std::string reloaded;
    if (!StoredBlockLoad(*world, saved.GetData(), static_cast<size_t>(saved.GetSize()), again, reloaded) ||
        reloaded != text) {
        std::abort();
    }
    again.Close();
    return 0;
}
