// The object runtime: without servers every call fails as on a system that has none, with the texts
// FormatMessage gives; GUID texts; an object's storage through its OLE 1 form and back; OleSave.
#include "platform/base/LastError.h"
#include "platform/ole/CompoundStorage.h"
#include "platform/ole/HGlobalStream.h"
#include "platform/ole/Ole1Stream.h"
#include "tests/platform/ole/OleTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

// Named, not anonymous: the test binary is built in unity batches.
namespace oleruntimetest {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
const CLSID kSketchClass = {0x0A0B0C0D, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// The buffer starts zeroed, so a code without a text gives an empty string. Inserts are ignored
// because no arguments are passed for them.
std::u16string SystemText(HRESULT hr) {
    WCHAR buffer[256] = {};
    ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(hr), 0, buffer, 256, nullptr);
    return buffer;
}

TEST(OleRuntime, WithoutServersNothingIsFoundMadeOrShown) {
    // Starts as a real class, so finding GUID_NULL afterwards shows that the failing call cleared
    // it. The object pointer below starts non-null for the same reason.
    CLSID clsid = kSketchClass;
    EXPECT_EQ(CLSIDFromProgID(u"Paint.Picture", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, GUID_NULL);
    LPOLESTR progId = nullptr;
    EXPECT_EQ(ProgIDFromCLSID(kSketchClass, &progId), REGDB_E_CLASSNOTREG);
    void* object = &clsid;
    EXPECT_EQ(CoCreateInstance(kSketchClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    IDataObject* data = nullptr;
    EXPECT_EQ(OleGetClipboard(&data), E_NOTIMPL);
    EXPECT_EQ(OleSetClipboard(nullptr), E_NOTIMPL);
    EXPECT_EQ(OleFlushClipboard(), E_NOTIMPL);
    OLEUIINSERTOBJECTW dialog{};
    EXPECT_EQ(OleUIInsertObjectW(&dialog), static_cast<UINT>(OLEUI_ERR_DIALOGFAILURE));
    EXPECT_EQ(SystemText(REGDB_E_CLASSNOTREG), u"Class not registered\r\n");
    EXPECT_EQ(SystemText(E_NOTIMPL), u"Not implemented\r\n");
    EXPECT_EQ(SystemText(CONVERT10_E_OLESTREAM_GET), u"OLESTREAM Get method failed\r\n");
}

TEST(OleRuntime, GuidsReadBackFromTheirText) {
    // Two braces, 32 digits and four hyphens make 38 characters, and the terminating zero makes
    // 39. The returned count includes that zero; with room for 38 the call answers 0.
    WCHAR text[39];
    ASSERT_EQ(StringFromGUID2(kSketchClass, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{0A0B0C0D-1111-2222-0102-030405060708}");
    EXPECT_EQ(StringFromGUID2(kSketchClass, text, 38), 0);
    CLSID back = GUID_NULL;
    // Lower-case digits are read as well, though the text is written in upper case.
    ASSERT_EQ(CLSIDFromString(u"{0a0b0c0d-1111-2222-0102-030405060708}", &back), S_OK);
    EXPECT_EQ(back, kSketchClass);
    // Each text breaks one rule: empty, no closing brace, no opening brace, a hyphen left out, a
    // digit that is not hexadecimal, and a character after the closing brace.
    for (const char16_t* bad :
         {u"", u"{0A0B0C0D-1111-2222-0102-030405060708", u"0A0B0C0D-1111-2222-0102-030405060708}",
          u"{0A0B0C0D11112222-0102-030405060708}", u"{0A0B0C0D-1111-2222-0102-03040506070G}",
          u"{0A0B0C0D-1111-2222-0102-030405060708}x"}) {
        EXPECT_EQ(CLSIDFromString(bad, &back), CO_E_CLASSSTRING);
    }
}

// The registry is a member, so it is the installed runtime from before the constructor's body
// until after the destructor's, and conversions in a test find the class by its ProgID.
struct Ole1Fixture : ::testing::Test {
    Ole1Fixture() { registry.Register(u"Doliva.Sketch", kSketchClass); }
    ~Ole1Fixture() override {
        // Storages go before the lock bytes they were made on.
        for (IStorage* storage : storages) {
            storage->Release();
        }
        for (ILockBytes* b : bytes) {
            b->Release();
        }
    }
    // The fixture keeps the reference: tests use the pointer but must not release it. The file is
    // transacted and the tests never commit, which is enough because they read back through the
    // same IStorage.
    IStorage* NewStorage() {
        ILockBytes* made = nullptr;
        CreateILockBytesOnHGlobal(nullptr, TRUE, &made);
        IStorage* storage = nullptr;
        StgCreateDocfileOnILockBytes(made, kCreate | STGM_TRANSACTED, 0, &storage);
        bytes.push_back(made);
        storages.push_back(storage);
        return storage;
    }
    // "(none)" stands for a stream that cannot be opened, as opposed to an empty one.
    static std::string StreamText(IStorage* storage, const char16_t* name) {
        IStream* stream = nullptr;
        if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
            return "(none)";
        }
        std::string text = oletest::ReadAll(stream);
        stream->Release();
        return text;
    }
    // With STGM_CREATE in the mode, a second call for the same name replaces the stream.
    static void PutStream(IStorage* storage, const char16_t* name, const std::string& text) {
        IStream* stream = nullptr;
        storage->CreateStream(name, kCreate, 0, 0, &stream);
        oletest::WriteAll(stream, text);
        stream->Release();
    }

    oletest::RegistryRuntime registry;
    std::vector<ILockBytes*> bytes;
    std::vector<IStorage*> storages;
};

TEST_F(Ole1Fixture, AnObjectsStorageGoesThroughItsOle1FormAndBack) {
    IStorage* source = NewStorage();
    WriteClassStg(source, kSketchClass);
    PutStream(source, u"Contents", "the sketch");
    oletest::MemoryOleStream ole1;
    ASSERT_EQ(OleConvertIStorageToOLESTREAM(source, &ole1), S_OK);
    // The header names the class by its ProgID.
    ASSERT_GT(ole1.bytes.size(), 30u);
    // Three four-byte words come first, the last of them the length of the name, so the name
    // starts at 12. Its 14 bytes are 13 characters and the zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ole1.bytes.data()) + 12, 14),
              std::string("Doliva.Sketch\0", 14));

    IStorage* target = NewStorage();
    // A new stream over a copy of the bytes, so reading starts at 0 and the written original is
    // left as it is.
    oletest::MemoryOleStream reader(ole1.bytes);
    ASSERT_EQ(OleConvertOLESTREAMToIStorage(&reader, target, nullptr), S_OK);
    CLSID clsid = GUID_NULL;
    ReadClassStg(target, &clsid);
    EXPECT_EQ(clsid, kSketchClass);
    EXPECT_EQ(StreamText(target, u"Contents"), "the sketch");
}

TEST_F(Ole1Fixture, AnOle1ObjectsOwnDataStaysInItsStream) {
    IStorage* source = NewStorage();
    WriteClassStg(source, kSketchClass);
    // A little-endian length of 5, then five bytes of data. The explicit 9 is needed because the
    // text has zeros inside, at which a plain literal would end.
    PutStream(source, u"\x01Ole10Native", std::string("\x05\0\0\0bytes", 9));
    oletest::MemoryOleStream ole1;
    ASSERT_EQ(OleConvertIStorageToOLESTREAM(source, &ole1), S_OK);
    IStorage* target = NewStorage();
    oletest::MemoryOleStream reader(ole1.bytes);
    ASSERT_EQ(OleConvertOLESTREAMToIStorage(&reader, target, nullptr), S_OK);
    EXPECT_EQ(StreamText(target, u"\x01Ole10Native"), std::string("\x05\0\0\0bytes", 9));

    // With anything beside that stream the storage is an object of its own, kept whole.
    PutStream(source, u"Contents", "more");
    oletest::MemoryOleStream both;
    // The native stream alone would travel as bare data and lose Contents, so both streams have to
    // come back from this conversion.
    ASSERT_EQ(OleConvertIStorageToOLESTREAM(source, &both), S_OK);
    IStorage* whole = NewStorage();
    oletest::MemoryOleStream wholeReader(both.bytes);
    ASSERT_EQ(OleConvertOLESTREAMToIStorage(&wholeReader, whole, nullptr), S_OK);
    EXPECT_EQ(StreamText(whole, u"Contents"), "more");
    EXPECT_EQ(StreamText(whole, u"\x01Ole10Native"), std::string("\x05\0\0\0bytes", 9));
}

// A stream whose length word claims more than it holds is no OLE 1 object's data: the storage is kept whole,
// and nothing near the claimed 4 GiB is ever made.
TEST_F(Ole1Fixture, AnOle1StreamThatLiesAboutItsLengthIsKeptWhole) {
    IStorage* source = NewStorage();
    WriteClassStg(source, kSketchClass);
    // The length word reads 0xFFFFFFF0, just under 4 GiB, with five bytes behind it. The literal
    // is in two parts because the "b" of "bytes" would otherwise be taken as another digit of the
    // last \xFF.
    const std::string lying("\xF0\xFF\xFF\xFF" "bytes", 9);
    PutStream(source, u"\x01Ole10Native", lying);
    // ru_maxrss is a peak that never falls, so the difference shows even memory that was freed
    // again before the second call. The bound, 512 * 1024 KiB, is 512 MiB, far below the claimed
    // length.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    oletest::MemoryOleStream ole1;
    ASSERT_EQ(OleConvertIStorageToOLESTREAM(source, &ole1), S_OK);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 512 * 1024) << "peak memory grew, in KiB";
    IStorage* target = NewStorage();
    oletest::MemoryOleStream reader(ole1.bytes);
    ASSERT_EQ(OleConvertOLESTREAMToIStorage(&reader, target, nullptr), S_OK);
    EXPECT_EQ(StreamText(target, u"\x01Ole10Native"), lying);
}

TEST_F(Ole1Fixture, StreamsThatEndEarlyOrHoldSomethingElseAreRefused) {
    IStorage* source = NewStorage();
    WriteClassStg(source, kSketchClass);
    PutStream(source, u"Contents", "x");
    oletest::MemoryOleStream ole1;
    ASSERT_EQ(OleConvertIStorageToOLESTREAM(source, &ole1), S_OK);
    // Every damaged case starts from a copy of this stream, which differs from it in one respect
    // only.
    const std::vector<BYTE> good = ole1.bytes;

    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        HRESULT expected;
    };
    std::vector<BYTE> linked = good;
    // Lowest byte of the second word, which tells a link from an embedded object.
    linked[4] = 1;
    std::vector<BYTE> unterminated = good;
    // The name's 14 bytes run from 12 to 25, so this overwrites its terminating zero.
    unterminated[12 + 13] = 'x';
    std::vector<BYTE> longName = good;
    // Bytes 8 and 9 are the low half of the name's length: 0x0200 is 512.
    longName[8] = 0;
    longName[9] = 2; // 512 bytes
    std::vector<BYTE> hugeNative = good;
    // Two words, the name's length, the 14 bytes of the name and two more words give 34, where the
    // native length stands. Adding 3 reaches its highest byte, so the claim becomes at least
    // 0x7F000000 bytes.
    const size_t nativeLength = 8 + 4 + 14 + 4 + 4;
    hugeNative[nativeLength + 3] = 0x7F;
    // The native data starts at 38, after its length, so a cut at 60 leaves 22 bytes of it.
    // Streams that run out give the GET error, while fields with wrong contents give FMT.
    const Case cases[] = {
        {"nothing", {}, CONVERT10_E_OLESTREAM_GET},
        {"cut in the native data", std::vector<BYTE>(good.begin(), good.begin() + 60),
         CONVERT10_E_OLESTREAM_GET},
        {"a link, not an embedded object", linked, CONVERT10_E_OLESTREAM_FMT},
        {"a class name without its zero", unterminated, CONVERT10_E_OLESTREAM_FMT},
        {"a class name too long", longName, CONVERT10_E_OLESTREAM_FMT},
        {"more native data than the stream holds", hugeNative, CONVERT10_E_OLESTREAM_GET},
    };
    for (const Case& c : cases) {
        // Reader and target are new for each case, so nothing left by one refusal can affect the
        // next.
        oletest::MemoryOleStream reader(c.bytes);
        EXPECT_EQ(OleConvertOLESTREAMToIStorage(&reader, NewStorage(), nullptr), c.expected) << c.what;
    }

    // Writing: a stream that stops taking bytes, and a class the runtime cannot name.
    oletest::MemoryOleStream full;
    // Header words and name alone take 26 bytes, so a limit of 20 is hit before any native data.
    full.limit = 20;
    EXPECT_EQ(OleConvertIStorageToOLESTREAM(source, &full), CONVERT10_E_OLESTREAM_PUT);
    IStorage* unnamed = NewStorage();
    // This ID was never registered, so the lookup falls through to the base runtime, whose
    // REGDB_E_CLASSNOTREG comes back from the conversion.
    WriteClassStg(unnamed, IID_IStream);
    oletest::MemoryOleStream out;
    EXPECT_EQ(OleConvertIStorageToOLESTREAM(unnamed, &out), REGDB_E_CLASSNOTREG);
}

// Saves one stream and notes how it was asked.
class SketchPersist final : public IPersistStorage {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The object lives on the test's stack, so the counts are constants and Release never deletes.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetClassID(CLSID* clsid) override {
        *clsid = kSketchClass;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_OK; }
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage*) override { return S_OK; }
    // Writes no class, so the one the test reads back from the storage comes from OleSave, which
    // can learn it through GetClassID.
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override {
        savedSameAsLoad = sameAsLoad;
        IStream* stream = nullptr;
        storage->CreateStream(u"Contents", kCreate, 0, 0, &stream);
        oletest::WriteAll(stream, "saved");
        stream->Release();
        return S_OK;
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }
    // Neither TRUE nor FALSE, so the test also fails if Save is never called.
    BOOL savedSameAsLoad = -1;
};

TEST_F(Ole1Fixture, OleSaveWritesTheClassAndTheObjectsOwnStreams) {
    IStorage* storage = NewStorage();
    SketchPersist object;
    ASSERT_EQ(OleSave(&object, storage, TRUE), S_OK);
    EXPECT_EQ(object.savedSameAsLoad, TRUE);
    CLSID clsid = GUID_NULL;
    ReadClassStg(storage, &clsid);
    EXPECT_EQ(clsid, kSketchClass);
    EXPECT_EQ(StreamText(storage, u"Contents"), "saved");
}

} // namespace oleruntimetest
