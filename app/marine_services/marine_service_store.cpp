/*
 * Holds the SQL for the marine_services table, which keeps official catalogue rows and the user's
 * personal rows side by side, told apart by source_type. seed adds absent catalogue rows,
 * activeRows reads what is shown, and the three personal methods insert, change or hide a user's
 * own row. Changes to existing rows name the source type in their WHERE clause, so an id of the
 * wrong kind changes nothing. The time is passed in by the caller.
 */
#include "app/marine_services/marine_service_store.h"

#include "app/store/database.h"

namespace pelorin {

namespace {

const QString kMarineServicesTable = QStringLiteral("marine_services");
const QString kPersonalSource = QStringLiteral("personal");

// Holds the columns a user can edit plus updated_at; addPersonal adds the rest. updatePersonal
// lists the same columns in its own SQL, so a new field has to be added in both places.
Row marineServiceEntryValues(const MarineServiceEntry& entry, const QString& now)
{
    return Row{
        {QStringLiteral("name"), entry.name},       {QStringLiteral("category"), entry.category},
        {QStringLiteral("region"), entry.region},   {QStringLiteral("city"), entry.city},
        {QStringLiteral("address"), entry.address}, {QStringLiteral("phone"), entry.phone},
        {QStringLiteral("email"), entry.email},     {QStringLiteral("website"), entry.website},
        {QStringLiteral("notes"), entry.notes},     {QStringLiteral("updated_at"), now},
    };
}

} // namespace

int MarineServiceStore::seed(Database& db, const MarineServiceCatalogue& catalogue, const QString& now)
{
    // Both forms take the uuid, name and category in that order. Neither looks at is_active, so a
    // hidden row still counts as present and does not come back. The extra columns are fetched
    // only when a description may have to be filled.
    const QString match = catalogue.fillsDescription
        ? QStringLiteral("SELECT id, source_type, uuid, description FROM marine_services "
                         "WHERE uuid = ? OR (name = ? AND category = ?) LIMIT 1")
        : QStringLiteral("SELECT id FROM marine_services WHERE uuid = ? OR (name = ? AND category = ?) LIMIT 1");
    int changed = 0;
    for (const Row& row : catalogue.rows) {
        const SqlValue uuid = row.value(QStringLiteral("uuid"));
        const Rows present = db.query(match,
                                      {uuid, row.value(QStringLiteral("name")), row.value(QStringLiteral("category"))});
        if (!present.empty()) {
            const Row& found = present.front();
            // The flag is tested first because the shorter query does not fetch these columns. The
            // uuid is compared again since the row may have matched by name and category alone,
            // and such a row keeps its empty description.
            if (catalogue.fillsDescription && found.value(QStringLiteral("uuid")) == uuid
                && found.value(QStringLiteral("source_type")).toText() == QLatin1String("official")
                && found.value(QStringLiteral("description")).toText().isEmpty()) {
                changed += db.execute(
                    QStringLiteral("UPDATE marine_services SET description = ? WHERE id = ? AND source_type = ?"),
                    {row.value(QStringLiteral("description")), found.value(QStringLiteral("id")),
                     QStringLiteral("official")});
            }
            continue;
        }
        // The catalogue is read-only, so the extra columns and time stamps go into a copy.
        Row inserted = row;
        for (const QString& column : catalogue.added.columns())
            inserted.set(column, catalogue.added.value(column));
        inserted.set(QStringLiteral("created_at"), now);
        inserted.set(QStringLiteral("updated_at"), now);
        // With IGNORE, a row that breaks a uniqueness rule is skipped instead of stopping the
        // seeding. That is why the count comes from changes and not from adding one: of three
        // rows, one inserted, one filled and one left alone give 2.
        db.insert(kMarineServicesTable, inserted, QStringLiteral("IGNORE"));
        changed += db.changes();
    }
    return changed;
}

Rows MarineServiceStore::activeRows(Database& db)
{
    return db.query(
        QStringLiteral("SELECT * FROM marine_services WHERE is_active = ? ORDER BY name COLLATE NOCASE ASC"), {1});
}

// The fixed values set here make the row personal, unverified and visible. created_at and
// updated_at start out equal.
qint64 MarineServiceStore::addPersonal(Database& db, const MarineServiceEntry& entry, const QString& uuid,
                                       const QString& now)
{
    Row row = marineServiceEntryValues(entry, now);
    row.set(QStringLiteral("uuid"), uuid);
    row.set(QStringLiteral("source_type"), kPersonalSource);
    row.set(QStringLiteral("is_verified"), 0);
    row.set(QStringLiteral("is_active"), 1);
    row.set(QStringLiteral("created_at"), now);
    return db.insert(kMarineServicesTable, row);
}

// The values are bound by position: nine fields, then the time, the id and the source type for the
// twelve placeholders. Columns and values must be changed together.
int MarineServiceStore::updatePersonal(Database& db, qint64 id, const MarineServiceEntry& entry, const QString& now)
{
    return db.execute(
        QStringLiteral("UPDATE marine_services SET name = ?, category = ?, region = ?, city = ?, address = ?, "
                       "phone = ?, email = ?, website = ?, notes = ?, updated_at = ? "
                       "WHERE id = ? AND source_type = ?"),
        {entry.name, entry.category, entry.region, entry.city, entry.address, entry.phone, entry.email, entry.website,
         entry.notes, now, id, kPersonalSource});
}

// Clears is_active, which takes the row out of activeRows while its data stays in the table. The
// time is bound before the id here.
int MarineServiceStore::removePersonal(Database& db, qint64 id, const QString& now)
{
    return db.execute(
        QStringLiteral("UPDATE marine_services SET is_active = 0, updated_at = ? WHERE id = ? AND source_type = ?"),
        {now, id, kPersonalSource});
}

} // namespace pelorin
