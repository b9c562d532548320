/*
 * Connects the directory's screens to the store through the account database's read and write
 * calls. load runs the three catalogue steps one after another and then reads the active rows, so
 * the result already includes what they put in. add, update and remove each take the current time
 * first, then pass a function to write that calls the matching MarineServiceStore method.
 */
#include "app/marine_services/marine_service_records.h"

#include "app/core/clock.h"
#include "app/core/iso_timestamp.h"
#include "app/marine_services/greece_cyprus_ports.h"
#include "app/marine_services/greek_ports_catalog.h"
#include "app/marine_services/marine_assistance_contacts.h"
#include "app/store/account_database.h"

#include <QUuid>

namespace pelorin {

namespace {

const QStringList kMarineServiceTables{QStringLiteral("marine_services")};

// Current UTC time as ISO text, taken from the shared Clock.
QString marineServiceNow()
{
    return IsoTimestamp(Clock::instance().nowUtc()).toIsoString();
}

} // namespace

// The coroutine uses records again after each wait, so the database object must outlive the
// returned task.
QCoro::Task<Rows> MarineServiceRecords::load(AccountDatabase& records)
{
    QCoro::Task<> ports = ensureGreekPortsCatalog(records);
    co_await std::move(ports);
    QCoro::Task<> greeceCyprus = ensureGreeceCyprusPorts(records);
    co_await std::move(greeceCyprus);
    QCoro::Task<> contacts = ensureMarineAssistanceContacts(records);
    co_await std::move(contacts);
    QCoro::Task<Rows> reading = records.read([](Database& db) { return MarineServiceStore::activeRows(db); });
    co_return co_await std::move(reading);
}

QCoro::Task<qint64> MarineServiceRecords::add(AccountDatabase& records, MarineServiceEntry entry)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString now = marineServiceNow();
    // This is a plain function that returns the task from write, so the function passed in must
    // own its entry, uuid and time; references to these locals could dangle once add has returned.
    return records.write({kMarineServiceTables, std::nullopt}, BackupPolicy::RequestBackup,
                         [entry = std::move(entry), uuid, now](Database& db) {
        return MarineServiceStore::addPersonal(db, entry, uuid, now);
    });
}

QCoro::Task<int> MarineServiceRecords::update(AccountDatabase& records, qint64 id, MarineServiceEntry entry)
{
    const QString now = marineServiceNow();
    return records.write({kMarineServiceTables, std::nullopt}, BackupPolicy::RequestBackup,
                         [id, entry = std::move(entry), now](Database& db) {
        return MarineServiceStore::updatePersonal(db, id, entry, now);
    });
}

QCoro::Task<int> MarineServiceRecords::remove(AccountDatabase& records, qint64 id)
{
    const QString now = marineServiceNow();
    // Needs a time although it removes, because the row stays and gets a new updated_at.
    return records.write({kMarineServiceTables, std::nullopt}, BackupPolicy::RequestBackup,
                         [id, now](Database& db) { return MarineServiceStore::removePersonal(db, id, now); });
}

} // namespace pelorin
