// The OLE viewer's parts: the stored block's header, the OLE 1 stream adapter, the interface and handle
// managers, the client site and advise sink, and the browser grid's parameter object.
#include "grid/persistence/CGXGridDocSerializeImp.h"
#include "grid/style/CGXUserAttribute.h"
#include "grid_controls/CGXAdviseSink.h"
#include "grid_controls/CGXBrowseParam.h"
#include "grid_controls/CGXClientSite.h"
#include "grid_controls/CGXGenericViewerImpl.h"
#include "grid_controls/CGXHandleManager.h"
#include "grid_controls/CGXInterfaceManager.h"
#include "grid_controls/CGXOleStream.h"
#include "grid_controls/OleStoredBlock.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Exceptions.h"
#include "platform/ole/HGlobalStream.h"
#include "tests/platform/ole/OleTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace gridtest {
namespace oleviewerparts {

using Bytes = std::vector<BYTE>;

TEST(OleStoredBlock, TheHeaderReadsBackAndBrokenHeadersAreRefused) {
    Bytes block = OleStoredBlockWriteHeader(u"Sketch", u"Doliva.Sketch");
    // 20 bytes of fixed part, then the names in UTF-16 with their terminators: "Sketch" is 7 units
    // or 14 bytes, "Doliva.Sketch" 14 units or 28 bytes, 62 in all.
    ASSERT_EQ(block.size(), 20u + 14u + 28u);
    EXPECT_EQ(block[0], 0x15);
    EXPECT_EQ(block[1], 0x1C);
    const Bytes object = {1, 2, 3};
    block.insert(block.end(), object.begin(), object.end());
    block.insert(block.end(), 4, 0);
    OleStoredBlockHeader header;
    ASSERT_TRUE(OleStoredBlockRead(block.data(), block.size(), header));
    EXPECT_EQ(header.name, u"Sketch");
    EXPECT_EQ(header.className, u"Doliva.Sketch");
    EXPECT_EQ(header.objectOffset, 62u);
    // The block is 69 bytes long: 62 of header, 3 of object and 4 of trailer. The object's size is
    // not stored in the header part but is what remains, 69 - 62 - 4 = 3.
    EXPECT_EQ(header.objectSize, 3u);

    // Each damage is made to a fresh copy of the good block. Bytes 10, 12 and 14 are the low bytes
    // of the class length (28), the name offset (20) and the class offset (34). The class fills
    // bytes 34 to 61, so byte 60 belongs to its terminator, and a class offset of 0xF0, or 240,
    // lies beyond the 69 bytes.
    const std::pair<const char*, std::function<void(Bytes&)>> damages[] = {
        {"another signature", [](Bytes& b) { b[0] = 0x16; }},
        {"an odd class length", [](Bytes& b) { b[10] = 27; }},
        {"a class past the block", [](Bytes& b) { b[14] = 0xF0; }},
        {"a class without its terminator", [](Bytes& b) { b[60] = 'x'; }},
        {"a name inside the fixed part", [](Bytes& b) { b[12] = 18; }},
        {"an empty class", [](Bytes& b) { b[10] = 2; }},
        {"no room for the trailer", [](Bytes& b) { b.resize(61); }},
        {"shorter than the fixed part", [](Bytes& b) { b.resize(10); }},
    };
    for (const auto& [what, damage] : damages) {
        Bytes broken = block;
        damage(broken);
        EXPECT_FALSE(OleStoredBlockRead(broken.data(), broken.size(), header)) << what;
    }
}

TEST(CGXOleStream, CountsTheBytesItReallyMoves) {
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    // A writer starts at 0 and counts upwards with what it has written; a reader starts with the
    // bytes it may read and counts down.
    CGXOleStream* writer = CGXOleStream::Create(stream, 0);
    EXPECT_EQ(writer->lpstbl->Put(writer, "abcdef", 6), 6u);
    EXPECT_EQ(writer->lpstbl->Put(writer, "x", 0), 0u);
    EXPECT_EQ(writer->m_dwCount, 6u);
    // Free also gives up the adapter's reference to the stream. The extra one keeps the stream
    // alive for the reader, whose own Free then releases it.
    stream->AddRef();
    CGXOleStream::Free(writer);

    LARGE_INTEGER start{};
    // Writing left the position at the end. The adapter reads from where the stream stands, so it
    // has to be wound back first.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    CGXOleStream* reader = CGXOleStream::Create(stream, 8); // the count promises more than the stream holds
    char buffer[8] = {};
    // Asking for more than the count is refused whole, without touching stream or count: 9 is more
    // than 8, so the next read still starts at "a".
    EXPECT_EQ(reader->lpstbl->Get(reader, buffer, 9), 0u) << "past the count";
    EXPECT_EQ(reader->lpstbl->Get(reader, buffer, 4), 4u);
    EXPECT_EQ(reader->lpstbl->Get(reader, buffer, 4), 2u) << "a short read says so";
    // 8 - 4 - 2 = 2: the count falls by the two bytes really read, not by the four asked for.
    EXPECT_EQ(reader->m_dwCount, 2u);
    CGXOleStream::Free(reader);
}

TEST(CGXInterfaceManager, HoldsOneReferenceAnIdAndReleasesIt) {
    bool firstGone = false;
    bool secondGone = false;
    {
        CGXInterfaceManager<IUnknown> manager;
        // The manager takes over the reference that the new object is born with, so the test
        // releases neither object itself.
        manager.Add(new oletest::CountedUnknown(&firstGone), &IID_IStorage);
        manager.Add(new oletest::CountedUnknown(&secondGone), &IID_IStorage);
        EXPECT_TRUE(firstGone) << "a second interface under the id releases the first";
        EXPECT_EQ(manager.GetCount(), 1u);
        // Keys are the ids' addresses: an equal id elsewhere is another key.
        const IID copy = IID_IStorage;
        EXPECT_EQ(manager.Lookup(&copy), nullptr);
        IUnknown* kept = manager.Lookup(&IID_IStorage);
        // FALSE takes the entry out without releasing it. The reference is then in the caller's
        // hands, and adding the pointer under another id hands it back to the manager.
        manager.Remove(&IID_IStorage, FALSE);
        EXPECT_FALSE(secondGone);
        manager.Add(kept, &IID_IOleObject);
    }
    // The manager's destructor released what it still held.
    EXPECT_TRUE(secondGone);
}

TEST(CGXHandleManager, FreesWhatItStillGuards) {
    HGLOBAL kept = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    HGLOBAL freed = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    {
        CGXHandleManager<void*> manager;
        manager.SetAt(&kept, kept);
        manager.SetAt(&freed, freed);
        // FALSE lets go of the handle without freeing it, so from here on the test has to free it.
        manager.Remove(&kept, FALSE);
    }
    // GlobalFlags answers GMEM_INVALID_HANDLE for a handle that has been freed, which tells the
    // two apart after the manager is gone.
    EXPECT_NE(::GlobalFlags(kept), GMEM_INVALID_HANDLE);
    EXPECT_EQ(::GlobalFlags(freed), GMEM_INVALID_HANDLE);
    ::GlobalFree(kept);
}

TEST(CGXClientSite, AnswersItsInterfacesAndCountsItsReferences) {
    auto* site = new CGXClientSite(nullptr);
    // Starts at a recognisable address, so the refused query can be shown to leave it alone.
    void* out = &site;
    EXPECT_EQ(site->QueryInterface(IID_IStream, &out), E_NOINTERFACE);
    EXPECT_EQ(out, &site) << "the out pointer as it was";
    EXPECT_EQ(site->QueryInterface(IID_IOleClientSite, &out), S_OK);
    EXPECT_EQ(out, static_cast<IOleClientSite*>(site));
    EXPECT_EQ(site->SaveObject(), S_OK) << "without a viewer";
    EXPECT_EQ(site->GetContainer(nullptr), E_NOTIMPL);
    EXPECT_EQ(site->ShowObject(), S_OK);
    // The successful query added a reference to the one from creation, so it takes two releases to
    // reach 0. The refused query added none.
    EXPECT_EQ(site->Release(), 1u);
    EXPECT_EQ(site->Release(), 0u);

    CGXGenericViewerImpl viewer;
    auto* withViewer = new CGXClientSite(&viewer);
    // With a viewer but no open object there is nothing to save, and the server is told so; a site
    // without any viewer answered S_OK above.
    EXPECT_EQ(withViewer->SaveObject(), E_FAIL) << "no object open";
    withViewer->Release();

    auto* sink = new CGXAdviseSink(&viewer);
    EXPECT_EQ(sink->QueryInterface(IID_IOleClientSite, &out), E_NOINTERFACE);
    EXPECT_EQ(sink->QueryInterface(IID_IAdviseSink, &out), S_OK);
    // The sink refers to the viewer, so the viewer is declared before it and outlives it here.
    sink->OnClose(); // closes the viewer, which holds nothing
    EXPECT_EQ(viewer.GetOleObject(), nullptr);
    sink->Release();
    EXPECT_EQ(sink->Release(), 0u);
}

TEST(CGXBrowseParam, KeepsItsArchivedFieldsAndRefusesALaterVersion) {
    InstallGridDocSerialize(); // the grid parameter's archive form
    CGXBrowseParam param;
    EXPECT_EQ(param.m_nField3, 255);
    EXPECT_EQ(param.m_nField18, 0x7FFFFFFF);
    EXPECT_TRUE(param.m_bSyncCurrentCell) << "its views follow one current cell";
    param.m_nField7 = 300;
    auto* attribute = new CGXUserAttribute(u"kept");
    param.m_pField19.reset(attribute);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        param.Serialize(ar);
    }
    file.SeekToBegin();
    CGXBrowseParam loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    // 300 - 256 = 44: the field is an int in memory but only its low byte is archived, so values
    // above 255 do not come back.
    EXPECT_EQ(loaded.m_nField7, 300 % 256) << "one byte";
    // The field is held by a base pointer, so the cast checks that loading made an object of the
    // right class again, not just its text.
    auto* field19 = dynamic_cast<CGXUserAttribute*>(loaded.m_pField19.get());
    ASSERT_NE(field19, nullptr);
    EXPECT_EQ(field19->GetValue(), CString(u"kept"));

    // Version 3: the archive exception "bad schema".
    CMemFile later;
    {
        CArchive ar(&later, CArchive::store);
        // Builds the archive by hand in the order in which Serialize reads it: the base class's
        // part first, then the version, then the first of the later fields.
        CGXBrowseParam().CGXGridParam::Serialize(ar);
        ar << WORD{3} << BYTE{0};
    }
    later.SeekToBegin();
    CArchive ar(&later, CArchive::load);
    // Stays -1 if nothing is thrown, so a version accepted by mistake fails the check too.
    int cause = -1;
    try {
        CGXBrowseParam().Serialize(ar);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        // The exception is caught by pointer, so the one who catches it has to delete it.
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::badSchema);

    CGXBrowseParam copy;
    param.m_nField1 = 5;
    param.m_nField6 = 6;
    copy.Assign(param);
    EXPECT_EQ(copy.m_nField1, 5);
    // Field 6 is 6 in the source but still has its starting value 0 in the copy, so Assign is no
    // full copy of the object.
    EXPECT_EQ(copy.m_nField6, 0) << "not among the copied fields";
}

} // namespace oleviewerparts
} // namespace gridtest
