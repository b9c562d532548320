/*
 * Turns the JSON of a seed catalogue into checked rows, and writes a catalogue to the account
 * database. Reading is all or nothing: the first fault throws and the rows gathered so far are
 * dropped.
 */
#include "app/marine_services/marine_service_catalogue_asset.h"

#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/core/json_value.h"
#include "app/store/account_database.h"

namespace pelorin {

Rows readMarineServiceCatalogue(const QByteArray& json, int count)
{
    const JsonValue catalogue = JsonValue::parse(json);
    // The type is tested first, so the items are counted only for an array.
    if (!catalogue.isArray() || int(catalogue.items().size()) != count)
        throw FormatError(QStringLiteral("A directory catalogue does not hold %1 rows.").arg(count));
    Rows rows;
    for (const JsonValue& item : catalogue.items()) {
        if (!item.isObject())
            throw FormatError(QStringLiteral("A directory catalogue row is not an object."));
        // An empty text counts as missing. Members other than these three go into the row
        // unchecked.
        for (const char* key : {"uuid", "name", "category"}) {
            const JsonValue* value = item.find(QString::fromLatin1(key));
            if (!value || !value->isString() || value->toString().isEmpty())
                throw FormatError(QStringLiteral("A directory catalogue row has no %1.").arg(QString::fromLatin1(key)));
        }
        rows.push_back(item.toRow());
    }
    return rows;
}

QCoro::Task<> seedMarineServiceCatalogue(AccountDatabase& records, MarineServiceCatalogue catalogue)
{
    // Taken once before the write, so the whole run works with the same moment.
    const QString now = IsoTimestamp(Clock::instance().nowUtc()).toIsoString();
    QCoro::Task<int> seeding = records.write(
        {{QStringLiteral("marine_services")}, std::nullopt}, BackupPolicy::NoBackup,
        [catalogue = std::move(catalogue), now](Database& db) { return MarineServiceStore::seed(db, catalogue, now); });
    co_await std::move(seeding);
}

} // namespace pelorin
