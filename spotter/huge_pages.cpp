/*
 * Serves small requests from operator new and larger ones as whole, aligned 2 MB pages. free_huge
 * picks the matching release by size alone, so it must be given the byte count that was requested.
 */
#include "spotter/huge_pages.h"

#include <cstdlib>
#include <sys/mman.h>

namespace spotter {
namespace {

constexpr std::size_t huge_page = std::size_t(2) << 20;

// Rounds up to whole pages: 200 KB becomes 2 MB.
std::size_t huge_pages_for(std::size_t bytes) { return (bytes + huge_page - 1) / huge_page * huge_page; }

}  // namespace

void* allocate_huge(std::size_t bytes) {
    if (bytes < huge_page_threshold) return ::operator new(bytes);
    // Keeps the rounding from wrapping to a small size.
    if (bytes > std::size_t(-1) - huge_page) throw std::bad_alloc();
    const std::size_t rounded = huge_pages_for(bytes);
    void* p = std::aligned_alloc(huge_page, rounded);
    if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(p, rounded, MADV_HUGEPAGE);  // advice only: 4 KB pages work as well
#endif
    return p;
}

void free_huge(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (bytes < huge_page_threshold) ::operator delete(p);
    else std::free(p);
}

}  // namespace spotter
