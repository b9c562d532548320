// DatabaseService: the boat's medical kit and the medical catalogue.

#include "app/store/database_service.h"

#include "app/core/iso_timestamp.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/store/database.h"
#include "app/store/transaction.h"

namespace pelorin {

namespace {

QString medicalTimestamp()
{
    return IsoTimestamp(Clock::instance().now()).toIsoString();
}

// Saves of one item read and then write, so they run one at a time per boat and code.
QString medicalChainKey(qint64 boatId, const QString& code)
{
    // The separator keeps the two parts apart: boat 1 with code "2A" and boat 12 with code "A"
    // would otherwise both end in "12A".
    return QStringLiteral("medical_items:") + QString::number(boatId) + QLatin1Char('\x1f') + code;
}

// An empty result means the boat has no row for this code, which makes writeMedicalItem insert
// instead of update.
std::optional<qint64> medicalItemId(Database& db, qint64 boatId, const QString& code)
{
    const SqlValue id = db.scalar(
        QStringLiteral("SELECT id FROM medical_items WHERE boat_id = ? AND catalog_code = ? LIMIT 1"), {boatId, code});
    return id.intOrNull();
}

// The boat's item of this code gets `changes`; without one, `created` is inserted. Column
// names are the callers' fixed texts, never data.
void writeMedicalItem(Database& db, qint64 boatId, const QString& code, const Row& changes, const Row& created)
{
    // The lookup and the write it decides on share one transaction, opened before the id is read.
    Transaction transaction(db);
    if (const auto id = medicalItemId(db, boatId, code)) {
        QStringList assignments;
        std::vector<SqlValue> values;
        // The placeholders and the values are built in the same order, with the id last. Changes
        // of quantity 4 and updated_at T give "SET quantity = ?, updated_at = ? WHERE id = ?" with
        // 4, T and the id. `changes` must hold at least one column, or the SET list would be
        // empty.
        for (const auto& [column, value] : changes) {
            assignments << column + QStringLiteral(" = ?");
            values.push_back(value);
        }
        values.push_back(*id);
        db.execute(QStringLiteral("UPDATE medical_items SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))),
                   values);
    } else {
        // `changes` is not merged in here, so `created` must repeat each changed value.
        db.insert(QStringLiteral("medical_items"), created);
    }
    transaction.commit();
}

// Takes the rows by value so that the first one can be moved out; an empty result becomes nullopt,
// which is how the single-row getters report a missing item.
std::optional<Row> firstRow(Rows rows)
{
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

} // namespace

QCoro::Task<Rows> DatabaseService::getMedicalItemsForBoat(qint64 boatId)
{
    Database& db = *co_await database();
    co_return db.query(QStringLiteral("SELECT * FROM medical_items WHERE boat_id = ? ORDER BY id ASC"), {boatId});
}

QCoro::Task<std::optional<Row>> DatabaseService::getMedicalItem(qint64 boatId, QString code)
{
    Database& db = *co_await database();
    co_return firstRow(db.query(
        QStringLiteral("SELECT * FROM medical_items WHERE boat_id = ? AND catalog_code = ? LIMIT 1"), {boatId, code}));
}

QCoro::Task<std::optional<Row>> DatabaseService::getMedicalCatalogItem(QString code)
{
    Database& db = *co_await database();
    co_return firstRow(db.query(QStringLiteral("SELECT * FROM medical_catalog WHERE code = ? LIMIT 1"), {code}));
}

QCoro::Task<Rows> DatabaseService::getAntidotesCatalog()
{
    Database& db = *co_await database();
    // Row ids follow the catalogue's write order, so sorting by id gives the antidotes by
    // ascending code number.
    co_return db.query(QStringLiteral("SELECT * FROM medical_catalog WHERE category = ? ORDER BY id ASC"),
                       {QStringLiteral("antidotes")});
}

QCoro::Task<Rows> DatabaseService::getMedicalCatalogForSearch(qint64 boatId)
{
    Database& db = *co_await database();
    // The boat condition stands in the ON clause, not in a WHERE: items the boat does not carry
    // stay in the result with NULL onboard columns, while a WHERE on i.boat_id would drop them. No
    // order is set, so callers cannot count on one.
    co_return db.query(QStringLiteral("SELECT c.*, i.quantity AS onboard_quantity, i.location AS onboard_location, "
                                      "i.product_name AS onboard_product_name FROM medical_catalog c "
                                      "LEFT JOIN medical_items i ON i.catalog_code = c.code AND i.boat_id = ?"),
                       {boatId});
}

// Changes only the quantity and the update time of an existing item; category and name are used
// just when the item has to be inserted.
QCoro::Task<> DatabaseService::saveMedicalQuantity(qint64 boatId, QString code, QString category,
                                                   QString name, qint64 quantity)
{
    // Taken once, so a new row starts with equal created_at and updated_at.
    const QString now = medicalTimestamp();
    const Row changes{{"quantity", quantity}, {"updated_at", now}};
    const Row created{{"boat_id", boatId},     {"catalog_code", code}, {"name", name},
                      {"category", category}, {"quantity", quantity}, {"created_at", now},
                      {"updated_at", now}};
    // Bodies are named and capture by reference (the frame outlives them): GCC 12 mishandles
    // temporaries and copied parameters inside an awaited expression.
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        writeMedicalItem(db, boatId, code, changes, created);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
    // Reached only when the awaited write ended without an exception, so a failed save triggers no
    // backup.
    triggerBackup();
}

// Writes the whole item, unlike the two narrower saves. Active ingredient, form and description
// are set to null on each call, so values an existing row held there are cleared too.
QCoro::Task<> DatabaseService::saveMedicalItem(qint64 boatId, QString code, QString category,
                                               std::optional<QString> expiryDate, QString name,
                                               std::optional<QString> productName, qint64 quantity,
                                               std::optional<QString> location, std::optional<QString> notes)
{
    // Every listed column is written on every call: an omitted location or note clears it.
    Row row{{"boat_id", boatId},
            {"catalog_code", code},
            {"name", name},
            {"product_name", productName},
            {"active_ingredient", nullptr},
            {"category", category},
            {"form", nullptr},
            {"description", nullptr},
            {"quantity", quantity},
            {"expiry_date", expiryDate},
            {"location", location},
            {"notes", notes},
            {"updated_at", medicalTimestamp()}};
    Row created = row;
    // Only the insert row gets created_at; `row` leaves it out, so an update keeps the original
    // creation time.
    created.set(QStringLiteral("created_at"), row.value(QStringLiteral("updated_at")));
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        writeMedicalItem(db, boatId, code, row, created);
        co_return;
    };
    // The key is the one updateMedicalProductName uses for the same boat and code, so the two
    // queue behind each other instead of interleaving.
    QCoro::Task<> write = chainedWrite(medicalChainKey(boatId, code), body);
    co_await std::move(write);
    triggerBackup();
}

QCoro::Task<> DatabaseService::updateMedicalProductName(qint64 boatId, QString code,
                                                        std::optional<QString> productName)
{
    triggerBackup();
    const QString now = medicalTimestamp();
    const Row changes{{"product_name", productName}, {"updated_at", now}};
    // The caller passes no name, category or quantity, so a new row takes the code as its name,
    // "medicines" and 0. A later saveMedicalItem replaces all three, whereas saveMedicalQuantity
    // replaces only the quantity.
    const Row created{{"boat_id", boatId},        {"catalog_code", code}, {"name", code},
                      {"product_name", productName}, {"category", "medicines"}, {"quantity", 0},
                      {"created_at", now},           {"updated_at", now}};
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        writeMedicalItem(db, boatId, code, changes, created);
        co_return;
    };
    QCoro::Task<> write = chainedWrite(medicalChainKey(boatId, code), body);
    co_await std::move(write);
    debugLine(QStringLiteral("✅ Product name updated για ") + code);
}

} // namespace pelorin
