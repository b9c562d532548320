/*
 * Collects, per table, the ids of rows touched on one connection while the watch lives, using
 * SQLite's preupdate hook. Each change reaches the static callback, which passes the affected
 * rowids to note.
 */
#include "app/store/row_change_watch.h"

#include "app/core/errors.h"
#include "app/store/database.h"

#include <sqlite3.h>

namespace pelorin {

RowChangeWatch::RowChangeWatch(Database& db) : m_db(db)
{
    // Registering returns the previous hook's context pointer; non-null means another watch is
    // active. As this constructor then throws, its destructor never runs and cannot remove the
    // restored hook.
    if (void* watching = sqlite3_preupdate_hook(db.handle(), &RowChangeWatch::changed, this)) {
        // The first watch keeps its hook.
        sqlite3_preupdate_hook(db.handle(), &RowChangeWatch::changed, watching);
        throw StateError(QStringLiteral("The connection is watched already."));
    }
}

RowChangeWatch::~RowChangeWatch()
{
    sqlite3_preupdate_hook(m_db.handle(), nullptr, nullptr);
}

void RowChangeWatch::changed(void* watch, sqlite3*, int operation, const char*, const char* table, long long oldRowid,
                             long long newRowid)
{
    auto* self = static_cast<RowChangeWatch*>(watch);
    // An insert has no old row and a delete no new one. An update notes both, so moving rowid 5 to
    // 9 records 5 and 9.
    if (operation != SQLITE_INSERT)
        self->note(table, oldRowid);
    if (operation != SQLITE_DELETE)
        self->note(table, newRowid);
}

void RowChangeWatch::note(const char* table, long long rowid)
{
    size_t t = 0;
    // m_names and m_rows grow together, so one index serves both.
    while (t < m_names.size() && m_names[t] != table)
        ++t;
    if (t == m_names.size()) {
        m_names.emplace_back(table);
        m_rows.push_back(TableRows{QString::fromUtf8(table), {}});
    }
    m_rows[t].ids.insert(qint64(rowid));
}

} // namespace pelorin
