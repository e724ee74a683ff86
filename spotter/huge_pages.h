#pragma once
// Memory for large buffers in transparent huge pages, where the system
// offers them on request (madvise mode): the kernel then maps 2 MB at a time
// instead of taking a page fault for every 4 KB that is first written, which
// on virtual machines costs more than filling the page. Small requests are
// ordinary allocations.
#include <cstddef>
#include <new>
#include <vector>

namespace spotter {

// Requests of at least this many bytes go to huge pages.
constexpr std::size_t huge_page_threshold = std::size_t(128) << 10;

// Never null: throws std::bad_alloc. Not zero-filled.
void* allocate_huge(std::size_t bytes);
void free_huge(void* p, std::size_t bytes) noexcept;

// Deleter of a unique_ptr that owns memory from allocate_huge.
struct huge_free {
    std::size_t bytes = 0;
    void operator()(void* p) const noexcept { free_huge(p, bytes); }
};

template <typename T>
struct huge_page_allocator {
    using value_type = T;
    huge_page_allocator() noexcept = default;
    template <typename U>
    huge_page_allocator(const huge_page_allocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocate_huge(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { free_huge(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const huge_page_allocator<U>&) const noexcept {
        return true;
    }
};

// A vector whose large buffers live in huge pages.
template <typename T>
using huge_vector = std::vector<T, huge_page_allocator<T>>;

}  // namespace spotter
