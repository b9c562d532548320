#pragma once

#include "app/core/sql_value.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace pelorin {

// One row as an ordered map from column name to value: the table's column order is kept.
class Row {
public:
    Row() = default;
    Row(std::initializer_list<std::pair<QString, SqlValue>> columns);

    bool contains(const QString& column) const { return indexOf(column) >= 0; }
    // NULL for a missing column.
    SqlValue value(const QString& column) const;
    SqlValue operator[](const QString& column) const { return value(column); }
    // Replaces the value in place, or appends the column at the end.
    void set(const QString& column, SqlValue value);
    void remove(const QString& column);
    // For readers that know their names are distinct: room for count columns, and an append
    // that does not search.
    void reserve(int count) { m_columns.reserve(size_t(count)); }
    void appendDistinct(const QString& column, SqlValue value) { m_columns.emplace_back(column, std::move(value)); }

    QStringList columns() const;
    int size() const { return int(m_columns.size()); }
    bool isEmpty() const { return m_columns.empty(); }

    auto begin() const { return m_columns.begin(); }
    auto end() const { return m_columns.end(); }

    bool operator==(const Row& other) const { return m_columns == other.m_columns; }

private:
    int indexOf(const QString& column) const;
    std::vector<std::pair<QString, SqlValue>> m_columns;
};

using Rows = std::vector<Row>;

} // namespace pelorin
