// The heap a start builds its first window in, asking for huge pages.

#include "host/start_heap.h"
#include "platform/engine/process_heap.h"
#include "tests/support/memory_mappings.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace pelorin;

TEST(StartHeapTest, TheHeapIsGrownByTheReadReserveAndAsksForHugePages)
{
    if (engine::hugePageOnRequest() == 0)
        GTEST_SKIP() << "this system has no huge pages to ask for";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer allocates from a heap of its own";
#endif
    askHugePagesForTheStartHeap();
    const test::Mapping heap = test::mappingOf(nullptr, "[heap]");
    ASSERT_NE(heap.to, 0u);
    EXPECT_GE(heap.to - heap.from, 16u * 1024 * 1024);
    EXPECT_TRUE(heap.flags.contains("hg"));
    // What is allocated there next is memory like any other.
    auto* block = static_cast<char*>(std::malloc(3 * 1024 * 1024 + 7));
    std::memset(block, 0x3c, 3 * 1024 * 1024 + 7);
    EXPECT_EQ(block[3 * 1024 * 1024 + 6], 0x3c);
    std::free(block);
}
