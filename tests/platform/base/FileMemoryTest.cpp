/*
 * Checks files that live in memory and the global-memory calls whose handles the shared file takes
 * and gives back. The CMemFile tests follow one buffer through attaching, growing, seeking and
 * detaching, with attention to who frees it afterwards. The CSharedFile test carries one handle
 * through three file objects, so each scope depends on the state the previous one left. The
 * GlobalMemory tests set out the rules for handles, lock counts and sizes, and what each call
 * returns on failure.
 */
#include "platform/base/CMemFile.h"
#include "platform/base/CSharedFile.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/LastError.h"

#include "tests/platform/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
using file_test::FileCause;
// Sizes the result from GetLength and rewinds first, so the caller's position is lost and the file
// is left at its end.
std::string ReadAll(CFile& file) {
    std::string out(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    EXPECT_EQ(file.Read(out.data(), static_cast<UINT>(out.size())), out.size());
    return out;
}

// Records the sizes it is asked to allocate.
class RecordingMemFile : public CMemFile {
public:
    using CMemFile::CMemFile;
    // Holds first allocations and regrowths alike, in call order, so a test can read the growth
    // pattern from it.
    std::vector<SIZE_T> sizes;

protected:
    BYTE* Alloc(SIZE_T bytes) override {
        sizes.push_back(bytes);
        return CMemFile::Alloc(bytes);
    }
    BYTE* Realloc(BYTE* buffer, SIZE_T bytes) override {
        sizes.push_back(bytes);
        return CMemFile::Realloc(buffer, bytes);
    }
};
} // namespace

TEST(MemFile, AttachedBufferIsUsedInPlace) {
    BYTE block[] = {'h', 'e', 'l', 'l', 'o'};
    CMemFile file(block, sizeof block);
    EXPECT_EQ(file.GetBufferPtr(), block) << "attaching copies nothing";
    // A change made behind the file's back shows up in the next read, and a write through the file
    // shows up in the block.
    block[0] = 'j';
    char buf[8] = {};
    // Asking for 8 bytes when 5 remain is a short read, not an error.
    EXPECT_EQ(file.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(std::string(buf, 5), "jello");
    file.Seek(1, CFile::begin);
    file.Write("E", 1);
    EXPECT_EQ(block[1], 'E');

    // A fixed buffer does not grow.
    file.Seek(4, CFile::begin);
    // Two bytes at offset 4 need 6, one more than the block holds, so the write throws and the
    // length stays 5.
    EXPECT_EQ(FileCause([&] { file.Write("xy", 2); }), CFileException::diskFull);
    EXPECT_EQ(file.GetLength(), 5u);
    // Detach returns the caller's own array and leaves the file empty. The array is on the stack,
    // so nothing here frees it.
    EXPECT_EQ(file.Detach(), block);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFile, OwnedBufferGrowsInSteps) {
    RecordingMemFile file(100);
    for (int i = 0; i < 250; ++i) {
        char ch = static_cast<char>('a' + i % 26);
        file.Write(&ch, 1);
    }
    // With a step of 100, the buffer is requested at byte 1 and regrown at bytes 101 and 201; the
    // other writes fit in what is already there.
    EXPECT_EQ(file.sizes, (std::vector<SIZE_T>{100, 200, 300}));
    EXPECT_EQ(file.GetLength(), 250u);
    file.Write(std::string(1000, 'z').data(), 1000);
    // 250 + 1000 = 1250 bytes, rounded up to the next multiple of 100 in a single request.
    EXPECT_EQ(file.sizes.back(), 1300u);

    BYTE* taken = file.Detach();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken[0], 'a');
    EXPECT_EQ(taken[1249], 'z');
    std::free(taken); // the caller owns a detached buffer
    EXPECT_EQ(file.GetLength(), 0u);
    // A file stays usable after Detach: it starts from nothing and allocates a new buffer.
    file.Write("again", 5);
    EXPECT_EQ(ReadAll(file), "again");
}

TEST(MemFile, AttachedBufferWithGrowthStartsEmpty) {
    // The block comes from malloc because the file may reallocate it, and what Detach returns is
    // released with std::free.
    auto* block = static_cast<BYTE*>(std::malloc(4));
    CMemFile file;
    // A growth step of 8 makes the 4 bytes capacity, not content. Without a step, as in the first
    // test, the attached bytes count as the file's length.
    file.Attach(block, 4, 8);
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("0123456789", 10);
    EXPECT_EQ(ReadAll(file), "0123456789");
    // Ten bytes did not fit in 4, so the block may have moved: free what Detach returns, not the
    // old pointer.
    std::free(file.Detach());
}

TEST(MemFile, GapsReadAsZerosAndBadSeeksThrow) {
    CMemFile file;
    file.Write("ab", 2);
    // Position 4 is two past the data. Writing there gives length 5, with zeros at offsets 2 and
    // 3.
    EXPECT_EQ(file.Seek(2, CFile::current), 4u);
    file.Write("c", 1);
    EXPECT_EQ(ReadAll(file), std::string("ab\0\0c", 5));
    file.SetLength(7);
    EXPECT_EQ(ReadAll(file), std::string("ab\0\0c\0\0", 7));
    file.Seek(6, CFile::begin);
    file.SetLength(3);
    // The position was 6, beyond the new length of 3, so it is pulled back to the end.
    EXPECT_EQ(file.GetPosition(), 3u);
    // 3 - 4 lands before the start; the refused seek leaves the position where it was.
    EXPECT_EQ(FileCause([&] { file.Seek(-4, CFile::end); }), CFileException::badSeek);
    EXPECT_EQ(file.GetPosition(), 3u);
    EXPECT_THROW(file.Duplicate(), CNotSupportedException*);
    EXPECT_THROW(file.LockRange(0, 1), CNotSupportedException*);
    CFileStatus status;
    EXPECT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_size, 3u);
}

TEST(SharedFile, DataRoundTripsThroughItsHandle) {
    std::string data;
    for (int i = 0; i < 5000; ++i) {
        // The low byte of i * 31 runs through all 256 values, zero included, so a copy that
        // stopped at a zero byte would show.
        data += static_cast<char>(i * 31);
    }
    HGLOBAL handle;
    {
        CSharedFile file;
        file.Write(data.data(), static_cast<UINT>(data.size()));
        // Detaching before the scope ends keeps the block alive past the file's destructor.
        handle = file.Detach();
        EXPECT_EQ(file.GetLength(), 0u);
    }
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GlobalSize(handle), data.size()) << "the block is trimmed to the data";
    auto* p = static_cast<const char*>(GlobalLock(handle));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p, data.size()), data);
    GlobalUnlock(handle);

    {
        CSharedFile file;
        file.SetHandle(handle, FALSE);
        EXPECT_EQ(ReadAll(file), data);
        file.SeekToEnd();
        // FALSE forbids growth, so writing at the end fails as on a full disk, and the same handle
        // is still there to detach.
        EXPECT_EQ(FileCause([&] { file.Write("x", 1); }), CFileException::diskFull);
        EXPECT_EQ(file.Detach(), handle) << "detaching hands the block back untouched";
    }
    {
        CSharedFile file;
        file.SetHandle(handle); // may grow; the file now owns the block and frees it
        file.SeekToEnd();
        // Growing may move the block and the destructor frees it, so the handle must not be used
        // after this scope.
        file.Write("tail", 4);
        EXPECT_EQ(file.GetLength(), data.size() + 4);
    }
}

TEST(GlobalMemory, FixedBlocksAreTheirOwnHandles) {
    HGLOBAL fixed = GlobalAlloc(GPTR, 16);
    ASSERT_NE(fixed, nullptr);
    // For a fixed block the handle is the data pointer, which is why memcmp and memcpy can use it
    // directly below.
    EXPECT_EQ(GlobalLock(fixed), fixed);
    EXPECT_EQ(GlobalHandle(fixed), fixed);
    EXPECT_EQ(std::memcmp(fixed, std::string(16, '\0').data(), 16), 0);
    EXPECT_EQ(GlobalFlags(fixed), 0u);
    EXPECT_EQ(GlobalReAlloc(fixed, 8, 0), fixed) << "shrinking stays in place";
    EXPECT_EQ(GlobalSize(fixed), 8u);
    EXPECT_EQ(GlobalReAlloc(fixed, 64, 0), nullptr) << "a fixed block cannot move unless allowed";
    std::memcpy(fixed, "12345678", 8);
    // The refused call above left the block intact. Here a move is allowed, so the old pointer is
    // dead afterwards; the first 8 bytes are carried over and the added ones are zeroed.
    HGLOBAL moved = GlobalReAlloc(fixed, 64, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(std::memcmp(moved, "12345678", 8), 0);
    EXPECT_EQ(static_cast<BYTE*>(moved)[63], 0);
    // GlobalFree reports success with null and failure by giving the handle back.
    EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(GlobalMemory, MoveableBlocksCountLocksAndKeepTheirHandle) {
    HGLOBAL block = GlobalAlloc(GHND, 4);
    ASSERT_NE(block, nullptr);
    auto* p = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<void*>(p), block);
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(GlobalLock(block), p);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalHandle(p), block);
    // Two locks are open. The first unlock leaves one and returns TRUE; the second reaches zero
    // and returns FALSE with NO_ERROR; a third also returns FALSE, and only the last error tells
    // it apart.
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));

    std::memcpy(p, "abcd", 4);
    EXPECT_EQ(GlobalReAlloc(block, 100000, GMEM_ZEROINIT), block);
    EXPECT_EQ(GlobalSize(block), 100000u);
    // The handle survives the resize but the data may have moved, so the pointer has to be fetched
    // again.
    p = static_cast<BYTE*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
    EXPECT_EQ(p[99999], 0);
    EXPECT_EQ(GlobalHandle(p), block);
    GlobalUnlock(block);

    // Zero bytes: the handle stays, the data is discarded.
    EXPECT_EQ(GlobalReAlloc(block, 0, GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_TRUE(GlobalFlags(block) & GMEM_DISCARDED);
    EXPECT_EQ(GlobalFree(block), nullptr);

    // A moveable block of zero bytes still gets a real handle that must be freed, though there is
    // nothing to lock.
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalFree(empty), nullptr);
}

TEST(GlobalMemory, UnknownHandlesFail) {
    int local = 0;
    // A readable address that GlobalAlloc never returned: the calls must recognise their own
    // handles, not just non-null pointers.
    HGLOBAL bogus = &local;
    SetLastError(0);
    EXPECT_EQ(GlobalSize(bogus), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalLock(bogus), nullptr);
    EXPECT_EQ(GlobalFlags(bogus), GMEM_INVALID_HANDLE);
    EXPECT_EQ(GlobalFree(bogus), bogus);
    EXPECT_EQ(GlobalHandle(&local), nullptr);
    EXPECT_EQ(GlobalReAlloc(bogus, 8, GMEM_MOVEABLE), nullptr);
}
