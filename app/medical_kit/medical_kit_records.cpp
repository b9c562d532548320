/*
 * Passes the screens' medical kit reads and writes to MedicalKitStore through the gateway they
 * hand in, so the same code serves the account's own database and a shared boat's. A read wraps
 * one store query. A write prepares two rows first, the columns to change on an item the boat has
 * and the full row for one it lacks, and gives both to upsertItem inside the gateway's callback.
 * Whole-item saves and product name updates of one item wait for each other on a chain; the two
 * quantity writes go straight in.
 */
#include "app/medical_kit/medical_kit_records.h"

#include "app/boats/medical_kit_port.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/iso_timestamp.h"
#include "app/medical_kit/medical_kit_store.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

// Named with the boat id in each write below. medicalKitScope in the kit page watches the same
// table name, so a change here has to be made there too.
const QStringList kMedicalKitTables{QStringLiteral("medical_items")};

QString medicalKitTimestamp()
{
    return IsoTimestamp(Clock::instance().now()).toIsoString();
}

// Saves of one item read and then write, so they run one at a time per boat and code.
QString medicalKitChain(qint64 boatId, const QString& code)
{
    // The separator keeps the two parts apart: without it boat 1 with code "23" and boat 12 with
    // code "3" would both give "medical_items:123" and wait for each other.
    return QStringLiteral("medical_items:") + QString::number(boatId) + QLatin1Char('\x1f') + code;
}

} // namespace

// Like the other plain reads, this is no coroutine: it returns the gateway's task at once and its
// parameters end with the call, so the callback captures what it needs by value.
QCoro::Task<Rows> MedicalKitRecords::getMedicalItemsForBoat(AccountDatabase& records, qint64 boatId)
{
    return records.read([boatId](Database& db) { return MedicalKitStore::itemsForBoat(db, boatId); });
}

QCoro::Task<Rows> MedicalKitRecords::getAllMedicalItems(AccountDatabase& records)
{
    return records.read([](Database& db) { return MedicalKitStore::allItems(db); });
}

QCoro::Task<std::optional<Row>> MedicalKitRecords::getMedicalItem(AccountDatabase& records, qint64 boatId, QString code)
{
    return records.read([boatId, code](Database& db) { return MedicalKitStore::item(db, boatId, code); });
}

QCoro::Task<std::optional<Row>> MedicalKitRecords::getMedicalCatalogItem(AccountDatabase& records, QString code)
{
    return records.read([code](Database& db) { return MedicalKitStore::catalogItem(db, code); });
}

QCoro::Task<Rows> MedicalKitRecords::getAntidotesCatalog(AccountDatabase& records)
{
    return records.read([](Database& db) { return MedicalKitStore::antidotes(db); });
}

// The boat id is needed because the catalogue rows come back with that boat's onboard_ columns,
// which the kit page shows on its result cards.
QCoro::Task<Rows> MedicalKitRecords::getMedicalCatalogForSearch(AccountDatabase& records, qint64 boatId)
{
    return records.read([boatId](Database& db) { return MedicalKitStore::catalogForSearch(db, boatId); });
}

QCoro::Task<> MedicalKitRecords::saveMedicalQuantity(AccountDatabase& records, qint64 boatId, QString code,
                                                     QString category, QString name, qint64 quantity)
{
    // Read once, so a new item starts with created_at equal to updated_at.
    const QString now = medicalKitTimestamp();
    // Only the count and the time: an item the boat already has keeps its name, category, location
    // and notes.
    const Row changes{{"quantity", quantity}, {"updated_at", now}};
    const Row created{{"boat_id", boatId},    {"catalog_code", code}, {"name", name},     {"category", category},
                      {"quantity", quantity}, {"created_at", now},    {"updated_at", now}};
    return records.write({kMedicalKitTables, boatId}, BackupPolicy::RequestBackup,
                         [boatId, code, changes, created](Database& db) {
        MedicalKitStore::upsertItem(db, boatId, code, changes, created);
    });
}

QCoro::Task<std::optional<qint64>> MedicalKitRecords::stepMedicalQuantity(AccountDatabase& records, qint64 boatId,
                                                                          QString code, QString category, QString name,
                                                                          int step)
{
    const QString now = medicalKitTimestamp();
    return records.write(
        {kMedicalKitTables, boatId}, BackupPolicy::RequestBackup,
        [boatId, code, category, name, step, now](Database& db) -> std::optional<qint64> {
            // Read in the same callback that writes, so the step applies to the stored count and
            // not to one a page remembers. With 3 stored, a step of -1 writes 2; with no item, a
            // step of +1 creates one with 1.
            const std::optional<Row> stored = MedicalKitStore::item(db, boatId, code);
            const qint64 next = (stored ? stored->value(QStringLiteral("quantity")).toInt() : 0) + step;
            // With no item or a count of 0, a step of -1 gives -1: nothing is written, and the
            // empty result tells the caller so.
            if (next < 0)
                return std::nullopt;
            const Row changes{{"quantity", next}, {"updated_at", now}};
            const Row created{{"boat_id", boatId}, {"catalog_code", code}, {"name", name},     {"category", category},
                              {"quantity", next},  {"created_at", now},    {"updated_at", now}};
            MedicalKitStore::upsertItem(db, boatId, code, changes, created);
            // The caller gets the count as written, which may differ from the one it was showing.
            return next;
        });
}

QCoro::Task<> MedicalKitRecords::saveMedicalItem(AccountDatabase& records, qint64 boatId, QString code,
                                                 QString category, std::optional<QString> expiryDate, QString name,
                                                 std::optional<QString> productName, qint64 quantity,
                                                 std::optional<QString> location, std::optional<QString> notes)
{
    // Every listed column is written on every call: an omitted location or note clears it.
    const Row row{{"boat_id", boatId},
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
                  {"updated_at", medicalKitTimestamp()}};
    // Copied before created_at is added, so that column is set only when the item is new and an
    // edit leaves the original creation time alone.
    Row created = row;
    created.set(QStringLiteral("created_at"), row.value(QStringLiteral("updated_at")));
    // Shares its chain key with updateMedicalProductName, so the two cannot interleave on one
    // item; other codes and other boats have keys of their own.
    return records.writeInOrder(medicalKitChain(boatId, code), {kMedicalKitTables, boatId}, BackupPolicy::RequestBackup,
                                [boatId, code, row, created](Database& db) {
        MedicalKitStore::upsertItem(db, boatId, code, row, created);
    });
}

QCoro::Task<> MedicalKitRecords::updateMedicalProductName(AccountDatabase& records, qint64 boatId, QString code,
                                                          std::optional<QString> productName)
{
    const QString now = medicalKitTimestamp();
    // A missing product name is written as null and so clears the stored one; the other columns of
    // an existing item stay untouched.
    const Row changes{{"product_name", productName}, {"updated_at", now}};
    // Used only when the boat has no item of this code. No name or category is passed in, so the
    // code stands in for the name, and the count starts at 0.
    const Row created{{"boat_id", boatId},           {"catalog_code", code},    {"name", code},
                      {"product_name", productName}, {"category", "medicines"}, {"quantity", 0},
                      {"created_at", now},           {"updated_at", now}};
    QCoro::Task<> write = records.writeInOrder(medicalKitChain(boatId, code), {kMedicalKitTables, boatId},
                                               BackupPolicy::RequestBackup,
                                               [boatId, code, changes, created](Database& db) {
        MedicalKitStore::upsertItem(db, boatId, code, changes, created);
    });
    // The line below is logged only once the write is done; a failed write throws here and reaches
    // the caller instead.
    co_await std::move(write);
    debugLine(QStringLiteral("✅ Product name updated για ") + code);
}

void MedicalKitRecords::connectBoatReminders()
{
    // Hands over the functions themselves, not results, so the port can call them later with a
    // gateway of its choice.
    MedicalKitPort::instance().connect(
        {&MedicalKitRecords::getAllMedicalItems, &MedicalKitRecords::getMedicalCatalogItem});
}

} // namespace pelorin
