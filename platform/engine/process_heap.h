#pragma once

// What the program and the application library it loads both decide about the process's heap.

#include <QtGlobal>
#include <cstddef>

#ifdef Q_OS_LINUX
#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace pelorin::engine {

// The free room glibc keeps at the heap's top, so the memory a large read frees stays for the
// next one rather than going back to the system.
constexpr std::size_t kHeapTopReserve = 16 * 1024 * 1024;

// The size of the huge pages the kernel backs a range with when asked (transparent huge pages
// in "madvise" or "always" mode); 0 when it gives none.
inline std::size_t hugePageOnRequest()
{
#ifdef Q_OS_LINUX
    const auto firstLine = [](const char* path, char* text, int size) {
        FILE* file = std::fopen(path, "re");
        if (!file)
            return false;
        const bool read = std::fgets(text, size, file) != nullptr;
        std::fclose(file);
        return read;
    };
    char mode[64] = {};
    char size[32] = {};
    if (!firstLine("/sys/kernel/mm/transparent_hugepage/enabled", mode, sizeof mode)
        || (!std::strstr(mode, "[madvise]") && !std::strstr(mode, "[always]"))
        || !firstLine("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", size, sizeof size))
        return 0;
    const unsigned long bytes = std::strtoul(size, nullptr, 10);
    // A size that is no power of two cannot align a block.
    return bytes != 0 && (bytes & (bytes - 1)) == 0 ? std::size_t(bytes) : 0;
#else
    return 0;
#endif
}

} // namespace pelorin::engine
