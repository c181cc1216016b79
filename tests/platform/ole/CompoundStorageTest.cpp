// Storage and stream objects of a compound file on lock bytes in memory: transactions, direct writes,
// elements created, opened, renamed, destroyed, enumerated and copied, and the refusals on the way.
#include "platform/ole/CompoundStorage.h"
#include "platform/ole/HGlobalStream.h"
#include "tests/platform/ole/OleTestSupport.h"

#include <gtest/gtest.h>

#include <set>

// Named, not anonymous: the test binary is built in unity batches.
namespace compoundstoragetest {

// STGM_CREATE lets a create call replace what already has the name; the same call with kOpen
// answers STG_E_FILEALREADYEXISTS. Neither constant asks for transactions, so a test that wants
// them adds STGM_TRANSACTED itself.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpen = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

struct StorageFixture : ::testing::Test {
    // TRUE hands the global block to the lock bytes, so the one Release in the destructor disposes
    // of both.
    StorageFixture() { CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes); }
    ~StorageFixture() override { bytes->Release(); }

    // What a second reader of the bytes finds in the stream, or "(none)".
    std::string StreamOnBytes(const char16_t* name) {
        // The reader is a storage of its own over the same bytes, so it finds only what has
        // reached them and not what a root still open holds back. It asks for reading alone, which
        // lets it run while the test keeps its root.
        IStorage* reader = nullptr;
        if (FAILED(StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                              &reader))) {
            return "(no file)";
        }
        IStream* stream = nullptr;
        // Kept when the stream cannot be opened, so a missing stream differs from an empty one,
        // which gives "".
        std::string text = "(none)";
        if (SUCCEEDED(reader->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
            text = oletest::ReadAll(stream);
            stream->Release();
        }
        reader->Release();
        return text;
    }

    ILockBytes* bytes = nullptr;
};

TEST_F(StorageFixture, ATransactedFileReachesItsBytesOnlyWhenCommitted) {
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, kCreate | STGM_TRANSACTED, 0, &root), S_OK);
    // Creation writes an empty compound file even in transacted mode, which is why the check
    // before Commit expects "(none)" and not "(no file)".
    EXPECT_EQ(StgIsStorageILockBytes(bytes), S_OK) << "an empty file from the start";
    IStream* stream = nullptr;
    ASSERT_EQ(root->CreateStream(u"Contents", kCreate, 0, 0, &stream), S_OK);
    oletest::WriteAll(stream, "first");
    stream->Release();
    // Releasing the stream passes its data to the transacted root only; the bytes wait for the
    // root's Commit.
    EXPECT_EQ(StreamOnBytes(u"Contents"), "(none)");
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(StreamOnBytes(u"Contents"), "first");

    // Revert goes back to what was committed; what was open on the discarded tree is invalid.
    ASSERT_EQ(root->OpenStream(u"Contents", nullptr, kOpen, 0, &stream), S_OK);
    // Six letters over the five of "first": had Revert missed anything, either the text or the
    // length would show it below.
    oletest::WriteAll(stream, "SECOND");
    EXPECT_EQ(root->Revert(), S_OK);
    // The pointer stays valid as a reference after Revert, but calls through it fail. It still has
    // to be released before the variable is used again.
    EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_REVERTED);
    stream->Release();
    ASSERT_EQ(root->OpenStream(u"Contents", nullptr, kOpen, 0, &stream), S_OK);
    EXPECT_EQ(oletest::ReadAll(stream), "first");
    stream->Release();
    // No Commit follows the Revert, and the last Release must not write the discarded text either.
    root->Release();
    EXPECT_EQ(StreamOnBytes(u"Contents"), "first");
}

TEST_F(StorageFixture, ADirectFileIsWrittenWhenAStreamIsDoneWith) {
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, kCreate, 0, &root), S_OK);
    // Held open until the end, so the write to the bytes has to work while another element of the
    // tree is in use.
    IStorage* inner = nullptr;
    ASSERT_EQ(root->CreateStorage(u"Inner", kCreate, 0, 0, &inner), S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(root->CreateStream(u"Data", kCreate, 0, 0, &stream), S_OK);
    oletest::WriteAll(stream, "direct");
    // This Release is what brings the data to the bytes: there is no Commit, and the root is still
    // open when they are checked.
    stream->Release();
    EXPECT_EQ(StreamOnBytes(u"Data"), "direct");
    inner->Release();
    root->Release();
}

TEST_F(StorageFixture, ElementsAreNamedOnceAndOpenedAsWhatTheyAre) {
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, kCreate, 0, &root), S_OK);
    IStream* stream = nullptr;
    IStorage* storage = nullptr;
    ASSERT_EQ(root->CreateStream(u"A", kCreate, 0, 0, &stream), S_OK);
    oletest::WriteAll(stream, "old");
    stream->Release();
    // kOpen lacks STGM_CREATE, so the taken name is an error. The variable still holds the address
    // of the released stream, and the null check after this shows that the failing call clears it.
    EXPECT_EQ(root->CreateStream(u"a", kOpen, 0, 0, &stream), STG_E_FILEALREADYEXISTS) << "names ignore case";
    EXPECT_EQ(stream, nullptr);
    ASSERT_EQ(root->CreateStream(u"a", kCreate, 0, 0, &stream), S_OK) << "STGM_CREATE replaces it";
    EXPECT_EQ(oletest::ReadAll(stream), "");
    stream->Release();
    EXPECT_EQ(root->CreateStream(u"bad/name", kCreate, 0, 0, &stream), STG_E_INVALIDNAME);
    ASSERT_EQ(root->CreateStorage(u"Box", kCreate, 0, 0, &storage), S_OK);
    storage->Release();
    // An element of the other kind counts as not found, with the same code as a name that does not
    // exist.
    EXPECT_EQ(root->OpenStream(u"Box", nullptr, kOpen, 0, &stream), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStorage(u"a", nullptr, kOpen, nullptr, 0, &storage), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStream(u"missing", nullptr, kOpen, 0, &stream), STG_E_FILENOTFOUND);

    // The target name is held by a storage while "a" is a stream: names are shared between the
    // kinds. The refused rename leaves "a" in place, which the next call relies on.
    EXPECT_EQ(root->RenameElement(u"a", u"Box"), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(root->RenameElement(u"a", u"Renamed"), S_OK);
    EXPECT_EQ(root->DestroyElement(u"Box"), S_OK);
    EXPECT_EQ(root->DestroyElement(u"Box"), STG_E_FILENOTFOUND);
    IEnumSTATSTG* elements = nullptr;
    ASSERT_EQ(root->EnumElements(0, nullptr, 0, &elements), S_OK);
    STATSTG stat[3] = {};
    ULONG fetched = 0;
    // Three are asked for and one is left, so the answer is S_FALSE and only stat[0] is filled.
    // Its name was allocated for the caller, hence the CoTaskMemFree.
    EXPECT_EQ(elements->Next(3, stat, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(std::u16string(stat[0].pwcsName), u"Renamed");
    EXPECT_EQ(stat[0].type, static_cast<DWORD>(STGTY_STREAM));
    CoTaskMemFree(stat[0].pwcsName);
    elements->Release();
    root->Commit(STGC_DEFAULT);
    root->Release();

    // Read-only, nothing changes.
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              S_OK);
    EXPECT_EQ(root->CreateStream(u"New", kCreate, 0, 0, &stream), STG_E_ACCESSDENIED);
    // A child cannot be opened with more rights than its root has. Opened for reading, the same
    // stream comes back, and then refuses Write itself.
    EXPECT_EQ(root->OpenStream(u"Renamed", nullptr, kOpen, 0, &stream), STG_E_ACCESSDENIED);
    ASSERT_EQ(root->OpenStream(u"Renamed", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
    EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
    stream->Release();
    EXPECT_EQ(root->SetClass(IID_IStorage), STG_E_ACCESSDENIED);
    root->Release();
}

TEST_F(StorageFixture, CopyToCarriesTheTreeAndTheClassButNotIntoItself) {
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, kCreate, 0, &root), S_OK);
    // The interface ID merely serves as a recognisable class value, looked for again in the copy.
    WriteClassStg(root, IID_IOleObject);
    IStorage* inner = nullptr;
    root->CreateStorage(u"Inner", kCreate, 0, 0, &inner);
    IStream* stream = nullptr;
    inner->CreateStream(u"Deep", kCreate, 0, 0, &stream);
    oletest::WriteAll(stream, "deep");
    stream->Release();
    root->CreateStream(u"Top", kCreate, 0, 0, &stream);
    stream->Release();
    // The target lies inside the source, so the copy would have to contain itself. Moving Inner
    // into Inner is the same case one level down, and STGMOVE_COPY does not make it allowed.
    EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, inner), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->MoveElementTo(u"Inner", inner, u"Again", STGMOVE_COPY), STG_E_ACCESSDENIED);

    ILockBytes* otherBytes = nullptr;
    CreateILockBytesOnHGlobal(nullptr, TRUE, &otherBytes);
    IStorage* other = nullptr;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(otherBytes, kCreate, 0, &other), S_OK);
    // CopyTo's list names what to leave out, so IID_IStream leaves the storages. It applies to the
    // root's own elements only: Top is missing from the copy, while Deep arrives inside Inner.
    const IID onlyStorages = IID_IStream;
    ASSERT_EQ(root->CopyTo(1, &onlyStorages, nullptr, other), S_OK);
    CLSID clsid = GUID_NULL;
    ReadClassStg(other, &clsid);
    EXPECT_EQ(clsid, IID_IOleObject);
    EXPECT_EQ(other->OpenStream(u"Top", nullptr, kOpen, 0, &stream), STG_E_FILENOTFOUND)
        << "streams excluded";
    IStorage* copied = nullptr;
    ASSERT_EQ(other->OpenStorage(u"Inner", nullptr, kOpen, nullptr, 0, &copied), S_OK);
    ASSERT_EQ(copied->OpenStream(u"Deep", nullptr, kOpen, 0, &stream), S_OK);
    EXPECT_EQ(oletest::ReadAll(stream), "deep");
    stream->Release();
    copied->Release();

    // Moved, the element leaves its storage.
    EXPECT_EQ(root->MoveElementTo(u"Top", other, u"Moved", STGMOVE_MOVE), S_OK);
    EXPECT_EQ(root->OpenStream(u"Top", nullptr, kOpen, 0, &stream), STG_E_FILENOTFOUND);
    ASSERT_EQ(other->OpenStream(u"Moved", nullptr, kOpen, 0, &stream), S_OK);
    stream->Release();
    other->Release();
    otherBytes->Release();
    inner->Release();
    root->Release();
}

TEST_F(StorageFixture, BytesThatAreNoCompoundFileAreRefused) {
    ULONG written = 0;
    // Nineteen characters, without the terminating zero.
    bytes->WriteAt(ULARGE_INTEGER{}, "not a compound file", 19, &written);
    EXPECT_EQ(StgIsStorageILockBytes(bytes), S_FALSE);
    IStorage* root = nullptr;
    EXPECT_EQ(StgOpenStorageOnILockBytes(bytes, nullptr, kOpen, nullptr, 0, &root), STG_E_INVALIDHEADER);
    EXPECT_EQ(root, nullptr);
    // Without STGM_CREATE, bytes that already hold something are not overwritten, even though they
    // are no compound file.
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes, kOpen, 0, &root), STG_E_FILEALREADYEXISTS);
}

} // namespace compoundstoragetest
