/*
 * Joins the form code to the account database: open() reads the rows and builds a form from them,
 * save() turns a checked form into a row and writes it. The database work runs inside functions
 * handed to the gateway, which capture their inputs by value. save() runs no checks itself, so
 * refusal() must have passed first.
 */
#include "app/charters/bareboat_details_records.h"

#include "app/charters/bareboat_details_store.h"
#include "app/core/clock.h"
#include "app/core/iso_timestamp.h"
#include "app/equipment_services/boat_config_store.h"
#include "app/store/account_database.h"

namespace pelorin {

namespace {

// A missing configuration and a null column both give no count, which meterKeys() later replaces
// by one engine and no generator.
std::optional<qint64> bareboatCount(const std::optional<Row>& config, const char* column)
{
    if (!config)
        return std::nullopt;
    const SqlValue value = config->value(QLatin1String(column));
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

} // namespace

QCoro::Task<BareboatDetailsForm> BareboatDetailsRecords::open(AccountDatabase& records, QString charterUuid,
                                                              bool checkout, QString language)
{
    // The details, charter and boat configuration are fetched in one read call. The configuration
    // is looked up only when the charter has an integer boat id.
    return records.read([charterUuid, checkout, language](Database& db) {
        const std::optional<Row> details = BareboatDetailsStore::details(db, charterUuid);
        const std::optional<Row> charter = BareboatDetailsStore::charter(db, charterUuid);
        std::optional<Row> config;
        if (charter && charter->value(QStringLiteral("boat_id")).isInteger())
            config = BoatConfigStore::read(db, charter->value(QStringLiteral("boat_id")).toInt());
        return BareboatDetailsForm::open(charterUuid, checkout, language, details, charter,
                                         bareboatCount(config, "engine_count"),
                                         bareboatCount(config, "generator_count"));
    });
}

QCoro::Task<BareboatDetailsSaved> BareboatDetailsRecords::save(AccountDatabase& records, BareboatDetailsForm form)
{
    // The clock is read once, so the local time put in the details row and the UTC time passed to
    // the store name the same instant.
    const QDateTime now = Clock::instance().now();
    const BareboatDetailsWrite write = BareboatDetailsChecks::write(form,
                                                                    IsoTimestamp(now.toLocalTime()).toIsoString());
    const QString updatedAtUtc = IsoTimestamp(now.toUTC()).toIsoString();
    // The charter table is named only when cleaning values are to be written, so a check-in
    // declares the details table alone.
    QStringList tables{QStringLiteral("bareboat_charter_details")};
    if (write.cleaning)
        tables << QStringLiteral("boat_charters");
    QCoro::Task<bool> writing = records.write({tables, form.boatId}, BackupPolicy::RequestBackup,
                                              [write, updatedAtUtc](Database& db) {
        return BareboatDetailsStore::save(db, write, updatedAtUtc);
    });
    const bool charterUpdated = co_await std::move(writing);
    // The boat id and cleaning values are returned with the result so that the flow can publish
    // and call back without reading again.
    co_return BareboatDetailsSaved{form.boatId, charterUpdated, write.cleaning};
}

} // namespace pelorin
