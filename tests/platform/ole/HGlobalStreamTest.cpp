// Streams and lock bytes over global memory: reading and writing, seeking, sizes, clones and the block's
// ownership.
#include "platform/ole/HGlobalStream.h"
#include "platform/base/GlobalMemory.h"
#include "tests/platform/ole/OleTestSupport.h"

#include <gtest/gtest.h>

// Named, not anonymous: the test binary is built in unity batches.
namespace hglobalstreamtest {

// Signed, since Seek also moves backwards from the end or the current position.
LARGE_INTEGER Move(LONGLONG by) {
    LARGE_INTEGER move{};
    move.QuadPart = by;
    return move;
}

ULARGE_INTEGER At(ULONGLONG offset) {
    ULARGE_INTEGER at{};
    at.QuadPart = offset;
    return at;
}

// STATFLAG_NONAME keeps Stat from allocating a name, so there is nothing to free here.
ULONGLONG SizeOf(IStream* stream) {
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    return stat.cbSize.QuadPart;
}

TEST(HGlobalStream, WritesGrowTheBlockAndReadsStopAtTheEnd) {
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    oletest::WriteAll(stream, "hello world");
    EXPECT_EQ(SizeOf(stream), 11u);
    ULARGE_INTEGER position{};
    // 11 - 5 = 6, the offset of the "w". The read after it asks for 16 bytes, gets the 5 that are
    // left and still answers S_OK.
    EXPECT_EQ(stream->Seek(Move(-5), STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 6u);
    char buffer[16] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "world");
    EXPECT_EQ(stream->Seek(Move(-1), STREAM_SEEK_SET, nullptr), STG_E_SEEKERROR);

    // Written past the end, the gap reads as zeros; SetSize cuts or extends the same way.
    stream->Seek(Move(13), STREAM_SEEK_SET, nullptr);
    // The text ends at 11 and the "!" goes to 13, so bytes 11 and 12 are the gap and the size
    // becomes 14.
    oletest::WriteAll(stream, "!");
    EXPECT_EQ(oletest::ReadAll(stream), std::string("hello world\0\0!", 14));
    stream->SetSize(At(5));
    EXPECT_EQ(oletest::ReadAll(stream), "hello");
    // Growing from 5 to 7 must give zeros, not the " w" that stood there before the cut.
    stream->SetSize(At(7));
    EXPECT_EQ(oletest::ReadAll(stream), std::string("hello\0\0", 7));

    HGLOBAL block = nullptr;
    EXPECT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
    // Not an equality: a global block may be larger than was asked for, and the stream keeps its
    // own size.
    EXPECT_GE(::GlobalSize(block), 7u);
    EXPECT_EQ(std::memcmp(::GlobalLock(block), "hello", 5), 0);
    ::GlobalUnlock(block);
    stream->Release();
    // Only the handle's value is used after the Release, to ask whether it still names a block.
    EXPECT_EQ(::GlobalFlags(block), GMEM_INVALID_HANDLE) << "freed with the stream";
}

TEST(HGlobalStream, ACloneSharesTheDataWithAPositionOfItsOwn) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(::GlobalLock(block), "abc", 3);
    ::GlobalUnlock(block);
    IStream* stream = nullptr;
    // FALSE leaves the block with the caller, who frees it at the end of the test.
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
    EXPECT_EQ(SizeOf(stream), 3u) << "the block's size";
    char c = 0;
    stream->Read(&c, 1, nullptr);
    IStream* clone = nullptr;
    // The clone starts where the stream stands, at 1, and lives on after it. It reads "b", then
    // writes "XYZ" over offsets 2 to 4, which grows the block from 3 to 5 bytes: "abXYZ".
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    stream->Release();
    clone->Read(&c, 1, nullptr);
    EXPECT_EQ(c, 'b');
    oletest::WriteAll(clone, "XYZ");
    clone->Release();
    ASSERT_NE(::GlobalFlags(block), GMEM_INVALID_HANDLE) << "the caller's, kept";
    EXPECT_EQ(std::memcmp(::GlobalLock(block), "abXYZ", 5), 0);
    ::GlobalUnlock(block);
    ::GlobalFree(block);
}

TEST(HGlobalLockBytes, ReadsAndWritesAtOffsetsUpToItsLimit) {
    ILockBytes* bytes = nullptr;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes), S_OK);
    ULONG count = 0;
    EXPECT_EQ(bytes->WriteAt(At(4), "xy", 2, &count), S_OK);
    EXPECT_EQ(count, 2u);
    // Filled with ones, so the four zeros before "xy" can only come from the read.
    char buffer[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(bytes->ReadAt(At(0), buffer, 8, &count), S_OK);
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(std::string(buffer, 6), std::string("\0\0\0\0xy", 6));
    // Starting past the end is no error; the count of 0 tells it.
    EXPECT_EQ(bytes->ReadAt(At(100), buffer, 8, &count), S_OK);
    EXPECT_EQ(count, 0u);
    // The limit is the largest size, so one byte at that offset would already exceed it. Both
    // refusals leave the size at 4 + 2 = 6.
    EXPECT_EQ(bytes->WriteAt(At(kHGlobalStreamMaxBytes), "z", 1, &count), STG_E_MEDIUMFULL);
    EXPECT_EQ(bytes->SetSize(At(kHGlobalStreamMaxBytes + 1)), STG_E_MEDIUMFULL);
    STATSTG stat{};
    bytes->Stat(&stat, STATFLAG_NONAME);
    EXPECT_EQ(stat.cbSize.QuadPart, 6u);
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_LOCKBYTES));
    bytes->Release();
}

} // namespace hglobalstreamtest
