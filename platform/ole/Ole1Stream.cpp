/*
 * Converts an object between an IStorage and the flat record of an OLE 1 stream. The record holds
 * a version, a format, three names, then the native data with its length. Going out, the native
 * data is either the content of the storage's lone native stream or the whole storage as a
 * compound file; coming in, Ole1FillStorage tells the two apart by trying to read a compound file.
 * Ole1Writer and Ole1Reader remember their first error and do nothing after it, so the converters
 * can make several calls and check only at certain points.
 */
#include "platform/ole/Ole1Stream.h"

#include "platform/base/CodePage.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ole/CompoundFile.h"
#include "platform/ole/CompoundStorage.h"
#include "platform/ole/HGlobalStream.h"
#include "platform/ole/OleRuntime.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kOle1Version = 0x00000501;
constexpr DWORD kOle1Embedded = 2;
constexpr DWORD kOle1NoPresentation = 0;
const char16_t kOle1NativeStream[] = u"\x01Ole10Native";

class Ole1Writer {
public:
    explicit Ole1Writer(LPOLESTREAM stream) : m_stream(stream) {}

    HRESULT Bytes(const void* data, DWORD size) {
        // After a failure Put is not called again, so the result of the last call in a series
        // speaks for them all.
        if (FAILED(m_result) || size == 0) {
            return m_result;
        }
        if (m_stream->lpstbl->Put(m_stream, data, size) != size) {
            m_result = CONVERT10_E_OLESTREAM_PUT;
        }
        return m_result;
    }
    HRESULT Dword(DWORD value) {
        // Lowest byte first, whatever the machine's own order: 0x00000501 goes out as 01 05 00 00.
        BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                         static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
        return Bytes(bytes, 4);
    }
    // The length with the terminator, then the text and its zero; an empty name is a length of 0 alone.
    HRESULT Name(const std::string& text) {
        if (text.empty()) {
            return Dword(0);
        }
        // The result can be ignored here because Bytes returns the same remembered error.
        Dword(static_cast<DWORD>(text.size() + 1));
        return Bytes(text.c_str(), static_cast<DWORD>(text.size() + 1));
    }

private:
    LPOLESTREAM m_stream;
    HRESULT m_result = S_OK;
};

class Ole1Reader {
public:
    explicit Ole1Reader(LPOLESTREAM stream) : m_stream(stream) {}

    HRESULT Bytes(void* data, DWORD size) {
        if (FAILED(m_result) || size == 0) {
            return m_result;
        }
        if (m_stream->lpstbl->Get(m_stream, data, size) != size) {
            m_result = CONVERT10_E_OLESTREAM_GET;
        }
        return m_result;
    }
    HRESULT Dword(DWORD& value) {
        BYTE bytes[4] = {};
        Bytes(bytes, 4);
        // The value is set even when the read failed, so it means something only if the result is
        // a success.
        value = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
                static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
        return m_result;
    }
    HRESULT Name(std::string& text, DWORD limit) {
        DWORD length = 0;
        if (FAILED(Dword(length))) {
            return m_result;
        }
        // The limit counts the terminator and is tested before the string is allocated, since the
        // length comes from the stream. Storing the error in m_result also stops the reads that
        // follow.
        if (length > limit) {
            return m_result = CONVERT10_E_OLESTREAM_FMT;
        }
        std::string bytes(length, '\0');
        if (FAILED(Bytes(bytes.data(), length))) {
            return m_result;
        }
        if (length && bytes.back() != '\0') {
            return m_result = CONVERT10_E_OLESTREAM_FMT;
        }
        // Going through c_str cuts the text at its first zero: a length of 4 with "Abc" and its
        // zero gives "Abc", and a length of 0 gives an empty text.
        text.assign(bytes.c_str());
        return m_result;
    }
    // Read in pieces, so that a length the stream cannot back allocates no more than it gives.
    HRESULT Data(std::vector<BYTE>& out, DWORD size) {
        constexpr DWORD kPiece = 65536;
        out.clear();
        while (out.size() < size && SUCCEEDED(m_result)) {
            // A size of 150000 is read as 65536, 65536 and 18928 bytes. After a failure the last
            // piece may be unfilled, so the contents count only on success.
            const DWORD piece = std::min<DWORD>(kPiece, size - static_cast<DWORD>(out.size()));
            const size_t at = out.size();
            out.resize(at + piece);
            Bytes(out.data() + at, piece);
        }
        return m_result;
    }

private:
    LPOLESTREAM m_stream;
    HRESULT m_result = S_OK;
};

// The storage as a compound file of its own.
HRESULT Ole1StorageBytes(IStorage* storage, std::vector<BYTE>& out) {
    ILockBytes* bytes = nullptr;
    HRESULT hr = CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes);
    if (FAILED(hr)) {
        return hr;
    }
    IStorage* copy = nullptr;
    hr = StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &copy);
    if (SUCCEEDED(hr)) {
        hr = storage->CopyTo(0, nullptr, nullptr, copy);
        if (SUCCEEDED(hr)) {
            // The commit has to come before the Stat and ReadAt below, as it is what writes the
            // tree into the lock-bytes object.
            hr = copy->Commit(STGC_DEFAULT);
        }
        copy->Release();
    }
    if (SUCCEEDED(hr)) {
        STATSTG stat{};
        hr = bytes->Stat(&stat, STATFLAG_NONAME);
        if (SUCCEEDED(hr)) {
            out.resize(static_cast<size_t>(stat.cbSize.QuadPart));
            ULONG read = 0;
            hr = bytes->ReadAt(ULARGE_INTEGER{}, out.data(), static_cast<ULONG>(out.size()), &read);
        }
    }
    bytes->Release();
    return hr;
}

// Whether the storage holds nothing but one element: an OLE 1 object's stream.
bool Ole1OnlyNativeStream(IStorage* storage) {
    IEnumSTATSTG* elements = nullptr;
    if (FAILED(storage->EnumElements(0, nullptr, 0, &elements))) {
        return false;
    }
    // Asking for two elements is enough to tell exactly one from more. The count decides, not the
    // result, because Next returns S_FALSE when it finds fewer than asked for.
    STATSTG stat[2] = {};
    ULONG fetched = 0;
    elements->Next(2, stat, &fetched);
    elements->Release();
    const bool only = fetched == 1 && stat[0].type == STGTY_STREAM && stat[0].pwcsName &&
                      std::u16string(stat[0].pwcsName) == kOle1NativeStream;
    // Next allocates the names for the caller. They are freed only now because the comparison
    // above still reads one.
    for (ULONG i = 0; i < fetched; ++i) {
        CoTaskMemFree(stat[i].pwcsName);
    }
    return only;
}

// An OLE 1 object's data, from its stream (its length first), when that stream is all the storage keeps
// (with anything more, the storage is an object of its own, kept whole).
bool Ole1NativeStream(IStorage* storage, std::vector<BYTE>& out) {
    // On false the vector may already have been resized; the caller then has Ole1StorageBytes fill
    // it anew.
    if (!Ole1OnlyNativeStream(storage)) {
        return false;
    }
    IStream* stream = nullptr;
    if (FAILED(
            storage->OpenStream(kOle1NativeStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
        return false;
    }
    STATSTG stat{};
    // At least 4 bytes are required so that the subtraction below cannot wrap. A stream of 10
    // bytes may claim a length of up to 6; a claim of 7 is refused.
    bool found = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart >= 4;
    if (found) {
        DWORD length = 0;
        ULONG read = 0;
        stream->Read(&length, 4, &read);
        // The length is the file's word: it is held against the stream before anything is made that long.
        found = read == 4 && length <= stat.cbSize.QuadPart - 4;
        if (found) {
            out.resize(length);
        }
        if (found && length) {
            stream->Read(out.data(), length, &read);
            found = read == length;
        }
    }
    stream->Release();
    return found;
}

// Native data that is a compound file becomes the storage's contents; anything else is an OLE 1 object's
// data, kept in its stream.
HRESULT Ole1FillStorage(IStorage* storage, const std::vector<BYTE>& native) {
    CompoundElement probe;
    // The parsed tree serves only as the test; the contents are copied from a storage opened over
    // the same bytes further down.
    if (SUCCEEDED(CompoundFileRead(native.data(), native.size(), probe))) {
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, native.size());
        if (!block) {
            return E_OUTOFMEMORY;
        }
        std::memcpy(::GlobalLock(block), native.data(), native.size());
        ::GlobalUnlock(block);
        ILockBytes* bytes = nullptr;
        // With TRUE the lock-bytes object owns the block once it exists, so the block is freed by
        // hand only when this call fails.
        HRESULT hr = CreateILockBytesOnHGlobal(block, TRUE, &bytes);
        if (FAILED(hr)) {
            ::GlobalFree(block);
            return hr;
        }
        IStorage* source = nullptr;
        hr =
            StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &source);
        if (SUCCEEDED(hr)) {
            hr = source->CopyTo(0, nullptr, nullptr, storage);
            source->Release();
        }
        bytes->Release();
        return hr;
    }
    IStream* stream = nullptr;
    // STGM_CREATE replaces a stream of this name that the storage already has. Nothing here
    // commits the storage; that is left to the caller.
    HRESULT hr = storage->CreateStream(kOle1NativeStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                       0, 0, &stream);
    if (FAILED(hr)) {
        return hr;
    }
    const DWORD length = static_cast<DWORD>(native.size());
    ULONG written = 0;
    hr = stream->Write(&length, 4, &written);
    if (SUCCEEDED(hr) && length) {
        hr = stream->Write(native.data(), length, &written);
    }
    stream->Release();
    return hr;
}

} // namespace

HRESULT OleConvertIStorageToOLESTREAM(IStorage* storage, LPOLESTREAM stream) {
    if (!storage || !stream || !stream->lpstbl) {
        return E_INVALIDARG;
    }
    STATSTG stat{};
    HRESULT hr = storage->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr)) {
        return hr;
    }
    LPOLESTR progId = nullptr;
    // The class name and the native data are both obtained before the first Put, so a class
    // without a ProgID fails with nothing written to the stream.
    hr = ProgIDFromCLSID(stat.clsid, &progId);
    if (FAILED(hr)) {
        return hr;
    }
    const std::string className = Utf16ToCp1252(progId);
    CoTaskMemFree(progId);
    std::vector<BYTE> native;
    if (!Ole1NativeStream(storage, native)) {
        hr = Ole1StorageBytes(storage, native);
        if (FAILED(hr)) {
            return hr;
        }
    }
    // A class name "Abc" with 10 bytes of native data makes 46 bytes: 8 for version and format, 8
    // for the name, 8 for the two empty names, 14 for the data with its length, and 8 for the
    // closing pair.
    Ole1Writer out(stream);
    out.Dword(kOle1Version);
    out.Dword(kOle1Embedded);
    out.Name(className);
    out.Name(std::string());
    out.Name(std::string());
    out.Dword(static_cast<DWORD>(native.size()));
    out.Bytes(native.data(), static_cast<DWORD>(native.size()));
    out.Dword(kOle1Version);
    return out.Dword(kOle1NoPresentation);
}

HRESULT OleConvertOLESTREAMToIStorage(LPOLESTREAM stream, IStorage* storage, const DVTARGETDEVICE*) {
    if (!storage || !stream || !stream->lpstbl) {
        return E_INVALIDARG;
    }
    Ole1Reader in(stream);
    DWORD version = 0;
    DWORD format = 0;
    std::string className;
    std::string topic;
    std::string item;
    DWORD nativeSize = 0;
    in.Dword(version);
    HRESULT hr = in.Dword(format);
    // The value is judged only if it was really read. A read error passes by here and at the next
    // check, and is returned by Data as itself and not as a format error.
    if (SUCCEEDED(hr) && format != kOle1Embedded) {
        return CONVERT10_E_OLESTREAM_FMT;
    }
    in.Name(className, kOle1MaxClassName);
    // Topic and item are read only to get past them to the native data; their text is not used.
    in.Name(topic, kOle1MaxName);
    in.Name(item, kOle1MaxName);
    hr = in.Dword(nativeSize);
    // The size limit also ensures that the length fits the DWORD that Ole1FillStorage writes.
    if (SUCCEEDED(hr) && (className.empty() || nativeSize > kHGlobalStreamMaxBytes)) {
        return CONVERT10_E_OLESTREAM_FMT;
    }
    std::vector<BYTE> native;
    hr = in.Data(native, nativeSize);
    if (FAILED(hr)) {
        return hr;
    }
    hr = Ole1FillStorage(storage, native);
    if (FAILED(hr)) {
        return hr;
    }
    CLSID clsid = GUID_NULL;
    // Done after the fill, so the class named in the stream is the last one written. A ProgID that
    // is not registered is no error: the storage keeps its new contents and no class is written
    // here.
    if (SUCCEEDED(CLSIDFromProgID(Cp1252ToUtf16(className).c_str(), &clsid))) {
        hr = WriteClassStg(storage, clsid);
    }
    return hr;
}
