#include "app/core/row_arena.h"

#include "app/core/read_heap.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace pelorin {

namespace {

// Blocks start small, so a one-row result stays cheap, and double up to a cap, so a large read
// makes few allocations without holding much unused room.
constexpr qsizetype kFirstArenaValues = 64;
constexpr qsizetype kMaxArenaValues = qsizetype(1) << 17;
constexpr qsizetype kFirstArenaTextBytes = 1024;
constexpr qsizetype kMaxArenaTextBytes = qsizetype(1) << 20;
// Up to this many columns a scan of the names is as quick as hashing the name looked up.
constexpr qsizetype kArenaScannedColumns = 8;

qsizetype nextArenaBlockSize(qsizetype previous, qsizetype first, qsizetype cap, qsizetype needed)
{
    const qsizetype grown = previous == 0 ? first : std::min(previous * 2, cap);
    return std::max(grown, needed);
}

} // namespace

RowArena::RowArena(QStringList names) : m_names(std::move(names))
{
    if (m_names.size() <= kArenaScannedColumns)
        return;
    m_positions.reserve(m_names.size());
    for (qsizetype i = 0; i < m_names.size(); ++i)
        m_positions.insert(m_names[i], i);
}

qsizetype RowArena::indexOf(const QString& column) const
{
    if (m_positions.isEmpty())
        return m_names.indexOf(column);
    return m_positions.value(column, -1);
}

RowArena::~RowArena()
{
    for (const ValueBlock& block : m_valueBlocks) {
        if (m_valuesOwnMemory)
            std::destroy_n(block.values, block.made);
        freeReadBlock(block.values, size_t(block.size) * sizeof(SqlValue));
    }
}

SqlValue* RowArena::roomFor(qsizetype count)
{
    if (m_valueBlocks.empty() || m_valueBlocks.back().made + count > m_valueBlocks.back().size) {
        const qsizetype previous = m_valueBlocks.empty() ? 0 : m_valueBlocks.back().size;
        const qsizetype size = nextArenaBlockSize(previous, kFirstArenaValues, kMaxArenaValues, count);
        // Room for the entry first: once the block is allocated, nothing may throw before it is held.
        m_valueBlocks.reserve(m_valueBlocks.size() + 1);
        auto* values = static_cast<SqlValue*>(allocateReadBlock(size_t(size) * sizeof(SqlValue)));
        m_valueBlocks.push_back({values, size, 0});
    }
    return m_valueBlocks.back().values + m_valueBlocks.back().made;
}

SqlValue RowArena::text(QByteArrayView utf8)
{
    if (utf8.size() <= SqlValue::ShortUtf8Text::kCapacity)
        return SqlValue::fromUtf8(utf8);
    // Each text ends with a NUL, as the bytes of a QByteArray end.
    const qsizetype needed = utf8.size() + 1;
    if (m_textBlocks.empty() || m_textUsed + needed > m_textBlockSize) {
        m_textBlockSize = nextArenaBlockSize(m_textBlockSize, kFirstArenaTextBytes, kMaxArenaTextBytes, needed);
        // Taken while the block is only the arena's: data() on a shared block would copy it.
        QByteArray& block = m_textBlocks.emplace_back(m_textBlockSize, Qt::Uninitialized);
        m_textBase = block.data();
        m_textHeader = block.data_ptr().d_ptr();
        m_textUsed = 0;
    }
    char* bytes = m_textBase + m_textUsed;
    std::memcpy(bytes, utf8.data(), size_t(utf8.size()));
    bytes[utf8.size()] = '\0';
    m_textUsed += needed;
    return SqlValue::arenaText(m_textHeader, bytes, utf8.size());
}

} // namespace pelorin
