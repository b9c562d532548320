#include "app/store/row_change_watch.h"

#include "app/core/errors.h"
#include "app/store/database.h"

#include <sqlite3.h>

namespace pelorin {

RowChangeWatch::RowChangeWatch(Database& db) : m_db(db), m_changesBefore(sqlite3_total_changes64(db.handle()))
{
    if (sqlite3_update_hook(db.handle(), &RowChangeWatch::changed, this))
        throw StateError(QStringLiteral("The connection is watched already."));
}

RowChangeWatch::~RowChangeWatch()
{
    sqlite3_update_hook(m_db.handle(), nullptr, nullptr);
}

bool RowChangeWatch::complete() const
{
    return sqlite3_total_changes64(m_db.handle()) - m_changesBefore == m_reported;
}

void RowChangeWatch::changed(void* watch, int, const char*, const char* table, long long rowid)
{
    auto* self = static_cast<RowChangeWatch*>(watch);
    ++self->m_reported;
    size_t t = 0;
    while (t < self->m_names.size() && self->m_names[t] != table)
        ++t;
    if (t == self->m_names.size()) {
        self->m_names.emplace_back(table);
        self->m_rows.push_back(TableRows{QString::fromUtf8(table), {}});
    }
    self->m_rows[t].ids.insert(qint64(rowid));
}

} // namespace pelorin
