#pragma once

#include "app/core/sql_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QStringList>
#include <memory>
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

    const QStringList& names() const { return m_names; }
    // The column's position, -1 when absent; a wide result looks it up by hash.
    qsizetype indexOf(const QString& column) const;

    // Room for the next row's values, one per column; it stays where it is while the arena lives.
    SqlValue* appendRow();
    // A text value whose bytes are copied into the arena when they do not fit in the value itself.
    SqlValue text(QByteArrayView utf8);

private:
    QStringList m_names;
    QHash<QString, qsizetype> m_positions; // for wide results only
    std::vector<std::unique_ptr<SqlValue[]>> m_valueBlocks;
    qsizetype m_valueBlockSize = 0;
    qsizetype m_valuesUsed = 0;
    // Never changed once made, so their bytes stay put; slices of them share them (SqlValue).
    std::vector<QByteArray> m_textBlocks;
    char* m_textBase = nullptr;
    QTypedArrayData<char>* m_textHeader = nullptr;
    qsizetype m_textBlockSize = 0;
    qsizetype m_textUsed = 0;
};

} // namespace pelorin
