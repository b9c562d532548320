#include "app/core/row.h"

namespace pelorin {

Row::Row(std::initializer_list<std::pair<QString, SqlValue>> columns)
{
    for (const auto& [name, value] : columns)
        set(name, value);
}

int Row::indexOf(const QString& column) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].first == column)
            return int(i);
    return -1;
}

SqlValue Row::value(const QString& column) const
{
    const int i = indexOf(column);
    return i < 0 ? SqlValue() : m_columns[size_t(i)].second;
}

void Row::set(const QString& column, SqlValue value)
{
    const int i = indexOf(column);
    if (i < 0)
        m_columns.emplace_back(column, std::move(value));
    else
        m_columns[size_t(i)].second = std::move(value);
}

void Row::remove(const QString& column)
{
    const int i = indexOf(column);
    if (i >= 0)
        m_columns.erase(m_columns.begin() + i);
}

QStringList Row::columns() const
{
    QStringList out;
    for (const auto& c : m_columns)
        out << c.first;
    return out;
}

} // namespace pelorin
