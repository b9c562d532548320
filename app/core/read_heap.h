#pragma once

#include <cstddef>

namespace pelorin {

// glibc hands the freed top of the heap back to the system after each large read and the next
// read faults it in again, page by page; a process that reads records keeps up to a few dozen
// megabytes instead. Call once at program start.
void keepHeapForReads();

// Memory for a block that one read fills: where the system has huge pages and the block spans
// at least one, it starts on a huge-page boundary and asks for them, so filling it faults a few
// pages in rather than hundreds. Freed with freeReadBlock and the same size.
void* allocateReadBlock(size_t bytes);
void freeReadBlock(void* block, size_t bytes) noexcept;

// A container's allocator for the records of one large read.
template <typename T> struct ReadBlockAllocator {
    // A block smaller than a huge page has the alignment of plain operator new.
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    using value_type = T;

    ReadBlockAllocator() = default;
    template <typename U> ReadBlockAllocator(const ReadBlockAllocator<U>&) noexcept { }

    T* allocate(size_t count) { return static_cast<T*>(allocateReadBlock(count * sizeof(T))); }
    void deallocate(T* block, size_t count) noexcept { freeReadBlock(block, count * sizeof(T)); }

    template <typename U> bool operator==(const ReadBlockAllocator<U>&) const noexcept { return true; }
};

} // namespace pelorin
