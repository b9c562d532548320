/*
 * Holds the SQL for personal_finance_entries, one statement a call, run on the database handed in.
 * Values are bound to the placeholders by position and not joined into the text, so each value
 * list must follow the order of its question marks.
 */
#include "app/personal_finances/personal_finance_store.h"

#include "app/store/database.h"

namespace pelorin {

Rows PersonalFinanceStore::list(Database& db)
{
    // ISO dates sort in date order even as text; the id settles rows with an equal entry_date.
    return db.query(QStringLiteral("SELECT * FROM personal_finance_entries ORDER BY entry_date DESC, id DESC"));
}

qint64 PersonalFinanceStore::insert(Database& db, const PersonalEntry& entry, const QString& createdAt)
{
    db.execute(QStringLiteral("INSERT INTO personal_finance_entries (entry_date, type, category, amount_cents, note, "
                              "created_at) VALUES (?, ?, ?, ?, ?, ?)"),
               {entry.entryDate, entry.type, entry.category, entry.amountCents, entry.note, createdAt});
    // Must directly follow the insert, as SQLite reports the latest one on the connection.
    return db.lastInsertRowId();
}

void PersonalFinanceStore::update(Database& db, qint64 id, const PersonalEntry& entry)
{
    // An id that no row has matches nothing, which SQL does not treat as an error.
    db.execute(QStringLiteral("UPDATE personal_finance_entries SET entry_date = ?, type = ?, category = ?, "
                              "amount_cents = ?, note = ? WHERE id = ?"),
               {entry.entryDate, entry.type, entry.category, entry.amountCents, entry.note, id});
}

void PersonalFinanceStore::remove(Database& db, qint64 id)
{
    db.execute(QStringLiteral("DELETE FROM personal_finance_entries WHERE id = ?"), {id});
}

} // namespace pelorin
