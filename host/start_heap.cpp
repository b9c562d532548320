#include "host/start_heap.h"

#include "platform/engine/process_heap.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pelorin {

#if defined(Q_OS_LINUX) && defined(__GLIBC__)

namespace {

// Growing the heap past what is left at its top grows it by the reserve too: blocks below the
// size malloc maps on their own, held until it has.
void growHeapByTheReserve()
{
    constexpr std::size_t kBlock = 64 * 1024;
    const auto reserve = std::ptrdiff_t(engine::kHeapTopReserve);
    mallopt(M_TOP_PAD, int(reserve));
    const char* const top = static_cast<const char*>(sbrk(0));
    // Volatile, so the compiler keeps allocations nothing reads.
    void* volatile held[8] = {};
    for (void* volatile& block : held) {
        if (static_cast<const char*>(sbrk(0)) - top >= reserve)
            break;
        block = std::malloc(kBlock);
    }
    for (void* block : held)
        std::free(block);
}

void adviseTheHeap()
{
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0;
        unsigned long end = 0;
        if (std::strstr(line, "[heap]") && std::sscanf(line, "%lx-%lx", &start, &end) == 2) {
            madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
            break;
        }
    }
    std::fclose(maps);
}

} // namespace

void askHugePagesForTheStartHeap()
{
    if (engine::hugePageOnRequest() == 0)
        return;
    growHeapByTheReserve();
    adviseTheHeap();
}

#else

void askHugePagesForTheStartHeap()
{
}

#endif

} // namespace pelorin
