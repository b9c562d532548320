#include "app/core/read_heap.h"

#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace pelorin {

void keepHeapForReads()
{
#ifdef __GLIBC__
    constexpr int kMiB = 1024 * 1024;
    // Fixing the trim threshold also fixes the mmap threshold at its 128 KiB start, so a result's
    // arena blocks would be mapped and unmapped per read; they come from the heap instead.
    mallopt(M_MMAP_THRESHOLD, 32 * kMiB);
    mallopt(M_TRIM_THRESHOLD, 64 * kMiB);
    mallopt(M_TOP_PAD, 16 * kMiB);
#endif
}

} // namespace pelorin
