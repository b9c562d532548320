#include "app/core/read_heap.h"

#include "platform/engine/process_heap.h"

#include <QtGlobal>
#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace pelorin {

namespace {

// Read once, at the first large read.
size_t hugePageSize()
{
    static const size_t size = engine::hugePageOnRequest();
    return size;
}

// The alignment a read block of this size gets; the same answer for its allocation and its free.
size_t readBlockAlignment(size_t bytes)
{
    const size_t page = hugePageSize();
    return page != 0 && bytes >= page ? page : 0;
}

} // namespace

void keepHeapForReads()
{
#ifdef __GLIBC__
    constexpr int kMiB = 1024 * 1024;
    // Fixing the trim threshold also fixes the mmap threshold at its 128 KiB start, so a result's
    // arena blocks would be mapped and unmapped per read; they come from the heap instead.
    mallopt(M_MMAP_THRESHOLD, 32 * kMiB);
    mallopt(M_TRIM_THRESHOLD, 64 * kMiB);
    mallopt(M_TOP_PAD, int(engine::kHeapTopReserve));
#endif
}

void* allocateReadBlock(size_t bytes)
{
    const size_t alignment = readBlockAlignment(bytes);
    if (alignment == 0)
        return ::operator new(bytes);
    void* block = ::operator new(bytes, std::align_val_t(alignment));
#ifdef Q_OS_LINUX
    // The block's whole huge pages; its tail keeps small ones.
    const size_t whole = bytes & ~(alignment - 1);
    ::madvise(block, whole, MADV_HUGEPAGE);
#endif
    return block;
}

void freeReadBlock(void* block, size_t bytes) noexcept
{
    const size_t alignment = readBlockAlignment(bytes);
    if (alignment == 0)
        ::operator delete(block);
    else
        ::operator delete(block, std::align_val_t(alignment));
}

} // namespace pelorin
