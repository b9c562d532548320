/*
 * Implements rows that either borrow values from a shared arena or own them. Reading works on both
 * forms; set() and remove() first call detach(), which turns a borrowed row into an owning one.
 */
#include "app/core/row.h"

namespace pelorin {

Row::Row(std::initializer_list<std::pair<QString, SqlValue>> columns)
{
    // A repeated name keeps its first position and takes the last value.
    for (const auto& [name, value] : columns)
        set(name, value);
}

Row::Row(QStringList distinctNames, std::vector<SqlValue> values)
    : m_names(std::move(distinctNames)), m_values(std::move(values))
{
}

Row::Row(std::shared_ptr<const RowArena> arena, const SqlValue* values)
    : m_arena(std::move(arena)), m_arenaValues(values)
{
}

void Row::detach()
{
    if (!m_arena)
        return;
    m_names = m_arena->names();
    // Needs the names first, as their number says how many values to copy; the arena may go once
    // released below.
    m_values.assign(m_arenaValues, m_arenaValues + m_names.size());
    m_arena.reset();
    m_arenaValues = nullptr;
}

const SqlValue& Row::value(const QString& column) const
{
    static const SqlValue missing;
    const qsizetype i = indexOf(column);
    return i < 0 ? missing : at(i);
}

bool Row::operator==(const Row& other) const
{
    // Column order counts: the same pairs in another order are unequal.
    if (names() != other.names())
        return false;
    for (qsizetype i = 0; i < names().size(); ++i) {
        if (!(at(i) == other.at(i)))
            return false;
    }
    return true;
}

void Row::set(const QString& column, SqlValue value)
{
    detach();
    const qsizetype i = m_names.indexOf(column);
    if (i >= 0) {
        m_values[size_t(i)] = std::move(value);
        return;
    }
    // A name list shared with other rows is copied here, before it grows.
    m_names.append(column);
    m_values.push_back(std::move(value));
}

void Row::remove(const QString& column)
{
    const qsizetype i = indexOf(column);
    if (i < 0)
        return;
    // Keeps the column order, so the index found above still holds.
    detach();
    m_names.removeAt(i);
    m_values.erase(m_values.begin() + i);
}

const SqlValue& RowColumn::missing()
{
    static const SqlValue missing;
    return missing;
}

} // namespace pelorin
