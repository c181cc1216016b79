/*
 * Gets zeroed memory either as an anonymous mapping aligned to a huge page or from calloc, and
 * remembers which by mapped_. Release depends on that choice to return the block the right way;
 * moving hands over all three fields and leaves the source empty.
 */
#include "platform/base/PixelMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this, the heap serves: a huge page would waste more than the faults cost.
constexpr std::size_t kHugeFrom = std::size_t{1} << 20;

} // namespace

PixelMemory::PixelMemory(std::size_t bytes) : size_(bytes) {
    if (bytes >= kHugeFrom) {
        // Aligned to a huge page: more is mapped, and what lies outside the aligned run is given back.
        const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        // One extra huge page leaves room to align. For 3 MB, length is 4 MB and 6 MB are mapped;
        // if the start lies 1 MB past a boundary, 1 MB is unmapped at each end.
        void* area = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area != MAP_FAILED) {
            const auto start = reinterpret_cast<std::uintptr_t>(area);
            const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
            if (aligned > start) {
                munmap(area, aligned - start);
            }
            if (const std::uintptr_t end = start + length + kHugePage; end > aligned + length) {
                munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
            }
            data_ = reinterpret_cast<void*>(aligned);
            mapped_ = length;
            // Only a request: if it is refused, the mapping still works with small pages.
            madvise(data_, mapped_, MADV_HUGEPAGE);
            return;
        }
    }
    // Also reached when mmap fails. Zero bytes still allocate one, so Data() is not null while
    // Size() is 0.
    data_ = std::calloc(bytes ? bytes : 1, 1);
    if (!data_) {
        size_ = 0;
    }
}

PixelMemory::~PixelMemory() {
    Release();
}

PixelMemory::PixelMemory(PixelMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

PixelMemory& PixelMemory::operator=(PixelMemory&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

void PixelMemory::Release() {
    if (mapped_) {
        munmap(data_, mapped_);
    } else {
        std::free(data_);
    }
    data_ = nullptr;
    size_ = 0;
    mapped_ = 0;
}
