#include "app/core/row.h"

namespace pelorin {

Row::Row(std::initializer_list<std::pair<QString, SqlValue>> columns)
{
    for (const auto& [name, value] : columns)
        set(name, value);
}

Row::Row(QStringList distinctNames, std::vector<SqlValue> values)
    : m_names(std::move(distinctNames)), m_values(std::move(values))
{
}

SqlValue Row::value(const QString& column) const
{
    const qsizetype i = m_names.indexOf(column);
    return i < 0 ? SqlValue() : m_values[size_t(i)];
}

void Row::set(const QString& column, SqlValue value)
{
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
    const qsizetype i = m_names.indexOf(column);
    if (i < 0)
        return;
    m_names.removeAt(i);
    m_values.erase(m_values.begin() + i);
}

} // namespace pelorin
