#pragma once

#include "app/core/row_arena.h"
#include "app/core/sql_value.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace pelorin {

// One row as an ordered map from column name to value: the table's column order is kept.
// The names are held apart from the values, so the rows of one result share a single list.
// A row read from the database points into its result's arena and shares it; a change copies
// the row's values out first, so the arena is never written through a row.
class Row {
public:
    // Visits (name, value) pairs in column order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::pair<const QString&, const SqlValue&>;
        using reference = value_type;
        using difference_type = std::ptrdiff_t;

        const_iterator() = default;
        reference operator*() const { return {m_row->names()[m_index], m_row->at(m_index)}; }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        friend class Row;
        const_iterator(const Row* row, qsizetype index) : m_row(row), m_index(index) { }
        const Row* m_row = nullptr;
        qsizetype m_index = 0;
    };

    Row() = default;
    Row(std::initializer_list<std::pair<QString, SqlValue>> columns);
    // A row of distinct names, one value each in the same order: a query's rows share its names.
    Row(QStringList distinctNames, std::vector<SqlValue> values);
    // The arena's row whose values start at values; the row shares the arena.
    Row(std::shared_ptr<const RowArena> arena, const SqlValue* values);

    bool contains(const QString& column) const { return indexOf(column) >= 0; }
    // NULL for a missing column. Valid until the row is changed or goes; copy it to keep it.
    const SqlValue& value(const QString& column) const;
    const SqlValue& operator[](const QString& column) const { return value(column); }
    // Replaces the value in place, or appends the column at the end.
    void set(const QString& column, SqlValue value);
    void remove(const QString& column);

    // Shared with the row, not copied.
    QStringList columns() const { return names(); }
    int size() const { return int(names().size()); }
    bool isEmpty() const { return names().isEmpty(); }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, names().size()); }

    bool operator==(const Row& other) const;

private:
    friend class RowColumn;
    qsizetype indexOf(const QString& column) const
    {
        return m_arena ? m_arena->indexOf(column) : m_names.indexOf(column);
    }
    const SqlValue& at(qsizetype index) const { return m_arena ? m_arenaValues[index] : m_values[size_t(index)]; }
    const QStringList& names() const { return m_arena ? m_arena->names() : m_names; }
    // Takes the values out of the arena into the row's own storage, before a change.
    void detach();

    QStringList m_names; // when the row is not in an arena, which holds the names of its rows
    std::shared_ptr<const RowArena> m_arena;
    const SqlValue* m_arenaValues = nullptr;
    std::vector<SqlValue> m_values; // when the row is not in an arena
};

using Rows = std::vector<Row>;

// One column read from many rows. Its position is looked up once for each list of names the
// rows hold, so the rows of one result share one lookup; a row of other columns is looked up
// afresh. The list last seen is held, so another list can never take its place unnoticed.
class RowColumn {
public:
    explicit RowColumn(QString name) : m_name(std::move(name)) { }

    const QString& name() const { return m_name; }
    // NULL for a row without the column; valid as Row::value's.
    const SqlValue& of(const Row& row)
    {
        const QStringList& names = row.names();
        if (names.constData() != m_names.constData() || names.size() != m_names.size()) {
            m_names = names;
            m_position = row.indexOf(m_name);
        }
        return m_position < 0 ? missing() : row.at(m_position);
    }

private:
    static const SqlValue& missing();

    QString m_name;
    QStringList m_names;
    qsizetype m_position = -1;
};

} // namespace pelorin
