/*
 * Keeps a printer choice as two global memory blocks, the device names and the device mode,
 * together with a printer DC made from them when first asked for. CGXPrintDevice holds the data
 * and forwards its work to an implementation taken from the library state; without one most calls
 * do nothing or return null or FALSE. Blocks are passed on by copying their bytes, so the device
 * shares no handle with a dialog or the application. For printing, the application is given copies
 * of the device's blocks, and the printer finally chosen is copied back.
 */
#include "grid_features/CGXPrintDevice.h"

#include "grid/base/GridArchive.h"
#include "grid/runtime/GridLibraryState.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/GlobalMemory.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CPrintDialog.h"
#include "platform/framework/CPrintInfo.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"

#include <cstring>
#include <memory>

IMPLEMENT_SERIAL(CGXPrintDevice, CObject, 1)

namespace {

// Written ahead of the blocks; loading any other value throws badSchema before the device is
// touched.
constexpr WORD kPrintDeviceVersion = 1;
constexpr UINT kBlockFlags = GMEM_MOVEABLE | GMEM_DISCARDABLE;
constexpr DWORD kPrintSetupDefaultsFlags = 0x14000C;
constexpr short kTrueTypeAsGraphics = 1;

// The cast is unchecked, so the CObject handed to the implementation must really be a
// CGXPrintDevice.
CGXPrintDevice* AsDevice(CObject* device) {
    return static_cast<CGXPrintDevice*>(device);
}

// A new movable block holding the bytes, or null when it cannot be made.
HGLOBAL MakeBlock(const BYTE* bytes, DWORD size) {
    HGLOBAL block = ::GlobalAlloc(kBlockFlags, size);
    if (!block) {
        return nullptr;
    }
    // A movable block has no address until it is locked. If locking fails, the block is freed so
    // that the caller gets either a filled block or null.
    if (void* data = ::GlobalLock(block)) {
        std::memcpy(data, bytes, size);
        ::GlobalUnlock(block);
        return block;
    }
    ::GlobalFree(block);
    return nullptr;
}

// A copy of the block's bytes in a new buffer (null and 0 for no block).
void CopyBlock(HGLOBAL block, BYTE*& bytes, DWORD& size) {
    // The caller owns the buffer and frees it with delete[]. A block that cannot be locked gives
    // the same result as no block.
    bytes = nullptr;
    size = 0;
    if (!block) {
        return;
    }
    const auto length = static_cast<DWORD>(::GlobalSize(block));
    const void* data = ::GlobalLock(block);
    if (!data) {
        return;
    }
    bytes = new BYTE[length ? length : 1];
    std::memcpy(bytes, data, length);
    size = length;
    ::GlobalUnlock(block);
}

bool SameBytes(HGLOBAL block, const BYTE* bytes, DWORD size) {
    // No block equals data of size 0, which matches how SetDeviceData stores empty data.
    if (!block) {
        return size == 0;
    }
    if (::GlobalSize(block) != size) {
        return false;
    }
    const void* data = ::GlobalLock(block);
    const bool same = data && std::memcmp(data, bytes, size) == 0;
    ::GlobalUnlock(block);
    return same;
}

} // namespace

CGXPrintDevice::CGXPrintDevice() : m_pDeviceImp(GridLibraryState::Instance().printDeviceImp) {}

// FreeDevice releases the printer DC as well as the two blocks.
CGXPrintDevice::~CGXPrintDevice() {
    FreeDevice();
}

void CGXPrintDevice::Serialize(CArchive& ar) {
    // Unlike the other methods, which go without an implementation quietly, this one demands it:
    // skipping the data would leave the archive out of step.
    CGXAbstractPrintDeviceImp* imp = RequireFeature(m_pDeviceImp);
    if (ar.IsStoring()) {
        BYTE* names = nullptr;
        BYTE* mode = nullptr;
        DWORD namesSize = 0;
        DWORD modeSize = 0;
        imp->GetDeviceData(this, m_hDevNames, m_hDevMode, names, namesSize, mode, modeSize);
        // The buffers get owners before the first write, so an archive exception does not leak
        // them.
        const std::unique_ptr<BYTE[]> ownNames(names);
        const std::unique_ptr<BYTE[]> ownMode(mode);
        // The layout is version, names size, names, mode size, mode. With 100 bytes of names and
        // 220 of mode that is 2 + 4 + 100 + 4 + 220 = 330 bytes, and loading must read in the same
        // order.
        ar << kPrintDeviceVersion << namesSize;
        ar.Write(names, namesSize);
        ar << modeSize;
        ar.Write(mode, modeSize);
        return;
    }
    WORD version = 0;
    ar >> version;
    if (version != kPrintDeviceVersion) {
        AfxThrowArchiveException(CArchiveException::badSchema);
    }
    const auto readBlock = [&ar](std::unique_ptr<BYTE[]>& bytes) {
        DWORD size = 0;
        ar >> size;
        // The size comes from the archive, so it is checked before a buffer of that size is
        // allocated.
        ar.EnsureAvailable(size);
        bytes.reset(new BYTE[size ? size : 1]);
        if (ar.Read(bytes.get(), size) != size) {
            AfxThrowArchiveException(CArchiveException::endOfFile);
        }
        return size;
    };
    // Both blocks are read before SetDeviceData frees the old ones, so a failed read leaves the
    // device as it was.
    std::unique_ptr<BYTE[]> names;
    std::unique_ptr<BYTE[]> mode;
    const DWORD namesSize = readBlock(names);
    const DWORD modeSize = readBlock(mode);
    imp->SetDeviceData(this, names.get(), namesSize, mode.get(), modeSize);
}

CDC* CGXPrintDevice::GetPrinterDC() {
    return m_pDeviceImp ? m_pDeviceImp->GetPrinterDC(this) : nullptr;
}

void CGXPrintDevice::ReleasePrinterDC() {
    if (m_pDeviceImp) {
        m_pDeviceImp->ReleasePrinterDC(this);
    }
}

// Copies the blocks but not the printer DC; the old DC is released and the next GetPrinterDC makes
// one from the new blocks. Assigning an empty device empties this one.
void CGXPrintDevice::Assign(const CGXPrintDevice& other) {
    if (&other != this) {
        CopyHandles(other.m_hDevNames, other.m_hDevMode);
    }
}

// The names block alone tells whether a printer is set. It can still be null afterwards, when no
// default printer could be read.
void CGXPrintDevice::EnsureDevice() {
    if (!m_hDevNames) {
        CreateDefaultDevice();
    }
}

void CGXPrintDevice::SetDeviceData(const BYTE* names, DWORD namesSize, const BYTE* mode, DWORD modeSize) {
    if (m_pDeviceImp) {
        m_pDeviceImp->SetDeviceData(this, names, namesSize, mode, modeSize);
    }
}

void CGXPrintDevice::CopyHandles(HGLOBAL devNames, HGLOBAL devMode) {
    if (m_pDeviceImp) {
        m_pDeviceImp->CopyHandles(this, devNames, devMode);
    }
}

void CGXPrintDevice::FreeDevice() {
    if (m_pDeviceImp) {
        m_pDeviceImp->FreeDevice(this);
    }
}

void CGXPrintDevice::GetDeviceData(BYTE*& names, DWORD& namesSize, BYTE*& mode, DWORD& modeSize) {
    // Cleared first, so the caller gets null and 0 without an implementation. Buffers that do come
    // back belong to the caller.
    names = mode = nullptr;
    namesSize = modeSize = 0;
    if (m_pDeviceImp) {
        m_pDeviceImp->GetDeviceData(this, m_hDevNames, m_hDevMode, names, namesSize, mode, modeSize);
    }
}

void CGXPrintDevice::CreateDefaultDevice() {
    if (m_pDeviceImp) {
        m_pDeviceImp->CreateDefaultDevice(this);
    }
}

void CGXPrintDevice::GetDeviceHandles(HGLOBAL& devNames, HGLOBAL& devMode) {
    devNames = devMode = nullptr;
    if (m_pDeviceImp) {
        m_pDeviceImp->GetDeviceHandles(this, devNames, devMode);
    }
}

BOOL CGXPrintDevice::IsSameDevice(HGLOBAL devNames, HGLOBAL devMode) {
    return m_pDeviceImp ? m_pDeviceImp->IsSameDevice(this, devNames, devMode) : FALSE;
}

BOOL CGXPrintDevice::CompareDeviceData(const BYTE* names, DWORD namesSize, const BYTE* mode, DWORD modeSize) {
    return m_pDeviceImp ? m_pDeviceImp->CompareDeviceData(this, names, namesSize, mode, modeSize) : FALSE;
}

void CGXPrintDeviceImp::MakeAppPrinter(CObject* device) {
    CWinApp* app = AfxGetApp();
    if (!device || !app) {
        return;
    }
    ::GlobalFree(app->m_hDevNames);
    ::GlobalFree(app->m_hDevMode);
    // The application must not keep handles to freed blocks, even if making the copies throws.
    app->m_hDevNames = app->m_hDevMode = nullptr;
    GetDeviceHandles(device, app->m_hDevNames, app->m_hDevMode);
}

INT_PTR CGXPrintDeviceImp::DoPrintDialog(CObject* device, CPrintDialog* dialog) {
    CWinApp* app = AfxGetApp();
    if (!device || !dialog || !app) {
        return 0;
    }
    app->BeginWaitCursor();
    // The order matters: an empty device first takes the default printer, and only then are its
    // blocks copied to the application for the dialog to start from.
    AsDevice(device)->EnsureDevice();
    MakeAppPrinter(device);
    app->EndWaitCursor();
    const INT_PTR result = app->DoPrintDialog(dialog);
    // Only OK changes the device. After a cancel it keeps its printer, and the application keeps
    // the copies it was lent.
    if (result == IDOK) {
        CopyHandles(device, dialog->m_pd.hDevNames, dialog->m_pd.hDevMode);
    }
    return result;
}

BOOL CGXPrintDeviceImp::DoPreparePrinting(CView* view, CObject* device, CPrintInfo* info) {
    CWinApp* app = AfxGetApp();
    if (!view || !info) {
        return FALSE;
    }
    // The job's printer is the application's: without one there is nothing to lend the device's to.
    if (!device || !app) {
        return view->DoPreparePrinting(info);
    }
    {
        // The scope ends the wait cursor before the view prepares the job, which can show a
        // dialog.
        CWaitCursor wait;
        AsDevice(device)->EnsureDevice();
        MakeAppPrinter(device);
    }
    if (!view->DoPreparePrinting(info)) {
        return FALSE;
    }
    const PRINTDLG& job = info->m_pPD->m_pd;
    // Copying also releases the cached printer DC, so it is done only when the job's printer or
    // settings really differ.
    if (!IsSameDevice(device, job.hDevNames, job.hDevMode)) {
        CopyHandles(device, job.hDevNames, job.hDevMode);
    }
    return TRUE;
}

void CGXPrintDeviceImp::CopyHandles(CObject* device, HGLOBAL devNames, HGLOBAL devMode) {
    BYTE* names = nullptr;
    BYTE* mode = nullptr;
    DWORD namesSize = 0;
    DWORD modeSize = 0;
    // Both blocks are copied out before SetDeviceData frees the device's own, so even the device's
    // own handles may be passed in.
    CopyBlock(devNames, names, namesSize);
    const std::unique_ptr<BYTE[]> ownNames(names);
    CopyBlock(devMode, mode, modeSize);
    const std::unique_ptr<BYTE[]> ownMode(mode);
    SetDeviceData(device, names, namesSize, mode, modeSize);
}

void CGXPrintDeviceImp::SetDeviceData(CObject* object, const BYTE* names, DWORD namesSize, const BYTE* mode,
                                      DWORD modeSize) {
    if (!object) {
        return;
    }
    // The old printer goes first, so a failure below does not bring it back. The bytes must not
    // lie inside the device's own blocks.
    FreeDevice(object);
    CGXPrintDevice& device = *AsDevice(object);
    bool failed = false;
    if (namesSize) {
        device.m_hDevNames = MakeBlock(names, namesSize);
        failed = !device.m_hDevNames;
    }
    if (modeSize) {
        device.m_hDevMode = MakeBlock(mode, modeSize);
        failed = failed || !device.m_hDevMode;
    }
    // Thrown only after both blocks were tried; one that could be made stays with the device until
    // FreeDevice.
    if (failed) {
        AfxThrowMemoryException();
    }
}

void CGXPrintDeviceImp::FreeDevice(CObject* object) {
    if (!object) {
        return;
    }
    CGXPrintDevice& device = *AsDevice(object);
    ReleasePrinterDC(object);
    ::GlobalFree(device.m_hDevNames);
    ::GlobalFree(device.m_hDevMode);
    // Null handles let FreeDevice run again, as when SetDeviceData calls it and the destructor
    // does so later.
    device.m_hDevNames = device.m_hDevMode = nullptr;
}

void CGXPrintDeviceImp::GetDeviceData(CObject*, HGLOBAL devNames, HGLOBAL devMode, BYTE*& names,
                                      DWORD& namesSize, BYTE*& mode, DWORD& modeSize) {
    CopyBlock(devNames, names, namesSize);
    CopyBlock(devMode, mode, modeSize);
}

void CGXPrintDeviceImp::CreateDefaultDevice(CObject* device) {
    if (!device) {
        return;
    }
    CPrintDialog dialog(TRUE, kPrintSetupDefaultsFlags);
    // Reads the default printer without showing the dialog. On failure the device stays as it was.
    if (dialog.GetDefaults()) {
        if (auto* mode = static_cast<DEVMODEW*>(::GlobalLock(dialog.m_pd.hDevMode))) {
            // Set in the dialog's block before CopyHandles copies it, so the device's own block
            // carries the option.
            mode->dmTTOption = kTrueTypeAsGraphics;
            ::GlobalUnlock(dialog.m_pd.hDevMode);
        }
        CopyHandles(device, dialog.m_pd.hDevNames, dialog.m_pd.hDevMode);
    }
    // The dialog's blocks are the caller's.
    ::GlobalFree(dialog.m_pd.hDevNames);
    ::GlobalFree(dialog.m_pd.hDevMode);
}

CDC* CGXPrintDeviceImp::GetPrinterDC(CObject* object) {
    if (!object) {
        return nullptr;
    }
    CGXPrintDevice& device = *AsDevice(object);
    // The DC is made once and kept until ReleasePrinterDC. It belongs to the device, so callers
    // must not delete it; when it cannot be made they get null, and the next call tries again.
    if (!device.m_pPrinterDC) {
        device.EnsureDevice();
        if (HDC dc = AfxCreateDC(device.m_hDevNames, device.m_hDevMode)) {
            device.m_pPrinterDC = new CDC;
            device.m_pPrinterDC->Attach(dc);
        }
    }
    return device.m_pPrinterDC;
}

void CGXPrintDeviceImp::ReleasePrinterDC(CObject* object) {
    if (object) {
        CGXPrintDevice& device = *AsDevice(object);
        delete device.m_pPrinterDC;
        device.m_pPrinterDC = nullptr;
    }
}

void CGXPrintDeviceImp::GetDeviceHandles(CObject* object, HGLOBAL& devNames, HGLOBAL& devMode) {
    devNames = devMode = nullptr;
    // Without a names block both results are null, even if there is a mode block.
    if (!object || !AsDevice(object)->m_hDevNames) {
        return;
    }
    CGXPrintDevice& device = *AsDevice(object);
    BYTE* names = nullptr;
    BYTE* mode = nullptr;
    DWORD namesSize = 0;
    DWORD modeSize = 0;
    GetDeviceData(object, device.m_hDevNames, device.m_hDevMode, names, namesSize, mode, modeSize);
    const std::unique_ptr<BYTE[]> ownNames(names);
    const std::unique_ptr<BYTE[]> ownMode(mode);
    // These are new blocks for the caller to free; MakeAppPrinter stores them in the application.
    devNames = MakeBlock(names, namesSize);
    devMode = modeSize ? MakeBlock(mode, modeSize) : nullptr;
    // The caller gets both blocks or neither: if one fails, the other is freed before the
    // exception.
    if (!devNames || (modeSize && !devMode)) {
        ::GlobalFree(devNames);
        ::GlobalFree(devMode);
        devNames = devMode = nullptr;
        AfxThrowMemoryException();
    }
}

BOOL CGXPrintDeviceImp::IsSameDevice(CObject* device, HGLOBAL devNames, HGLOBAL devMode) {
    BYTE* names = nullptr;
    BYTE* mode = nullptr;
    DWORD namesSize = 0;
    DWORD modeSize = 0;
    // The contents are compared, not the handles, since copies of one printer choice have
    // different handles.
    GetDeviceData(device, devNames, devMode, names, namesSize, mode, modeSize);
    const std::unique_ptr<BYTE[]> ownNames(names);
    const std::unique_ptr<BYTE[]> ownMode(mode);
    return CompareDeviceData(device, names, namesSize, mode, modeSize);
}

BOOL CGXPrintDeviceImp::CompareDeviceData(CObject* object, const BYTE* names, DWORD namesSize, const BYTE* mode,
                                          DWORD modeSize) {
    if (!object) {
        return FALSE;
    }
    const CGXPrintDevice& device = *AsDevice(object);
    // A device with names but no mode block matches equal names together with a mode size of 0.
    return SameBytes(device.m_hDevNames, names, namesSize) && SameBytes(device.m_hDevMode, mode, modeSize);
}

void InstallPrintDevice() {
    InstallAppFeature<CGXPrintDeviceImp>(GridLibraryState::Instance().printDeviceImp);
}
