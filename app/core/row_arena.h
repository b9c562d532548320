#pragma once

#include "app/core/sql_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QStringList>
#include <memory>
#include <new>
#include <variant>
#include <vector>

namespace pelorin {

// The values of one result's rows and the bytes of their long texts, in a few large blocks that
// never move: reading many rows makes a handful of allocations, and a row points at its values.
// Rows share the arena (shared_ptr), so they stay valid after their statement is gone and on any
// thread; only the statement that fills it appends, and appending never touches earlier rows.
class RowArena {
public:
    // Distinct names, in column order.
    explicit RowArena(QStringList names);
    RowArena(const RowArena&) = delete;
    RowArena& operator=(const RowArena&) = delete;
    ~RowArena();

    const QStringList& names() const { return m_names; }
    // The column's position, -1 when absent; a wide result looks it up by hash.
    qsizetype indexOf(const QString& column) const;

    // Appends the next row: its values, one per column in column order, are each made by
    // make(column) where they stay while the arena lives.
    template <typename Make> const SqlValue* appendRow(Make&& make)
    {
        const qsizetype count = m_names.size();
        SqlValue* row = roomFor(count);
        for (qsizetype i = 0; i < count; ++i) {
            const SqlValue* value = new (row + i) SqlValue(make(int(i)));
            // Counted as soon as made, so the arena unmakes exactly the values it holds.
            ++m_valueBlocks.back().made;
            m_valuesOwnMemory = m_valuesOwnMemory || ownsMemory(*value);
        }
        return row;
    }
    // A text value whose bytes are copied into the arena when they do not fit in the value itself.
    SqlValue text(QByteArrayView utf8);

private:
    QStringList m_names;
    QHash<QString, qsizetype> m_positions; // for wide results only
    // Room for count values in the last block, which is added when they would not fit.
    SqlValue* roomFor(qsizetype count);
    // Whether the value's end frees memory: most of a result's values own none, and an arena
    // whose values all own none frees its blocks without visiting each value.
    static bool ownsMemory(const SqlValue& value)
    {
        return std::holds_alternative<QString>(value.m_value) || std::holds_alternative<QByteArray>(value.m_value)
            || std::holds_alternative<SqlValue::Utf8Text>(value.m_value);
    }

    struct ValueBlock {
        SqlValue* values;
        qsizetype size;
        qsizetype made;
    };
    std::vector<ValueBlock> m_valueBlocks;
    bool m_valuesOwnMemory = false;
    // Never changed once made, so their bytes stay put; slices of them share them (SqlValue).
    std::vector<QByteArray> m_textBlocks;
    char* m_textBase = nullptr;
    QTypedArrayData<char>* m_textHeader = nullptr;
    qsizetype m_textBlockSize = 0;
    qsizetype m_textUsed = 0;
};

} // namespace pelorin
