// The blocks a large read fills: on huge-page boundaries and asking for huge pages where the
// system has them, so a read of tens of thousands of records faults in a few pages.

#include "app/core/read_heap.h"

#include <QFile>
#include <QList>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace pelorin;

namespace {

size_t systemHugePage()
{
    QFile size(QStringLiteral("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size"));
    QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!size.open(QIODevice::ReadOnly) || !mode.open(QIODevice::ReadOnly) || mode.readAll().contains("[never]"))
        return 0;
    return size_t(size.readAll().trimmed().toULongLong());
}

// The flags of the mapping that holds the address, as /proc/self/smaps lists them.
QList<QByteArray> mappingFlags(const void* address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = quintptr(address);
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // A mapping's line begins with its range; its fields' lines with a name and a colon.
        const qsizetype space = line.indexOf(' ');
        const qsizetype dash = line.left(space).indexOf('-');
        if (dash > 0 && !line.left(space).contains(':')) {
            const quintptr from = line.left(dash).toULongLong(nullptr, 16);
            const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            inside = from <= at && at < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).simplified().split(' ');
        }
    }
    return {};
}

} // namespace

TEST(ReadBlocks, ABlockSpanningAHugePageStartsOnItsBoundaryAndAsksForHugePages)
{
    const size_t page = systemHugePage();
    if (page == 0)
        GTEST_SKIP() << "this system has no huge pages to ask for";
    const size_t bytes = 3 * page + 100;
    auto* block = static_cast<char*>(allocateReadBlock(bytes));
    EXPECT_EQ(quintptr(block) % page, 0u);
    EXPECT_TRUE(mappingFlags(block).contains("hg"));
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
