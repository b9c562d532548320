// The blocks a large read fills: on huge-page boundaries and asking for huge pages where the
// system has them, so a read of tens of thousands of records faults in a few pages.

#include "app/core/read_heap.h"
#include "platform/engine/process_heap.h"
#include "tests/support/memory_mappings.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace pelorin;

using test::mappingOf;

TEST(ReadBlocks, ABlockSpanningAHugePageStartsOnItsBoundaryAndAsksForHugePages)
{
    const size_t page = engine::hugePageOnRequest();
    if (page == 0)
        GTEST_SKIP() << "this system has no huge pages to ask for";
    const size_t bytes = 3 * page + 100;
    auto* block = static_cast<char*>(allocateReadBlock(bytes));
    EXPECT_EQ(quintptr(block) % page, 0u);
    EXPECT_TRUE(mappingOf(block).flags.contains("hg"));
    std::memset(block, 0x5a, bytes);
    EXPECT_EQ(block[bytes - 1], 0x5a);
    freeReadBlock(block, bytes);
}

TEST(ReadBlocks, RecordsOfAContainerOfAnySizeKeepTheirValues)
{
    for (const size_t count : {size_t(1), size_t(1000), size_t(300000)}) {
        std::vector<qint64, ReadBlockAllocator<qint64>> values;
        for (size_t i = 0; i < count; ++i)
            values.push_back(qint64(i) * 7);
        ASSERT_EQ(values.size(), count);
        EXPECT_EQ(values.front(), 0);
        EXPECT_EQ(values.back(), qint64(count - 1) * 7);
    }
}
