// Memory for the pixels of a window-sized picture. A large block goes on a huge page of its own where the
// system gives them (transparent huge pages on request): its first touch maps two megabytes at once, where a
// block of small pages takes a page fault for every four kilobytes, which a busy or virtual machine makes
// dear (a window's first picture took hundreds of them). A small block comes from the heap. Zero-filled.
#pragma once

#include <cstddef>

class PixelMemory {
public:
    PixelMemory() = default;
    explicit PixelMemory(std::size_t bytes);
    ~PixelMemory();
    PixelMemory(PixelMemory&& other) noexcept;
    PixelMemory& operator=(PixelMemory&& other) noexcept;
    PixelMemory(const PixelMemory&) = delete;
    PixelMemory& operator=(const PixelMemory&) = delete;

    void* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    void Release();

    void* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0; // the length mapped for it; 0 for a block of the heap
};
