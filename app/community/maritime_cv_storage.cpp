/*
 * Reads a user's maritime CV, choosing between the local copy in the preferences, the Drive
 * snapshot and a Firestore backup. read() asks Drive first and uses its answer when a restore was
 * requested or the local copy has no content; Firestore is asked only if the local copy is still
 * empty after that. Whatever is fetched is written to the preferences, so the next read finds it
 * locally. The account is compared again after each wait, because data fetched for one user must
 * not be stored or returned once another has signed in.
 */
#include "app/community/maritime_cv_storage.h"

#include "app/account/current_user.h"
#include "app/account/document_database.h"
#include "app/account/private_snapshot_files.h"
#include "app/core/errors.h"
#include "app/core/preferences.h"

#include <QDebug>

namespace pelorin {

namespace {

// Bookkeeping of the local copy that never leaves this machine.
const QString kMaritimeCvDriveVersion = QStringLiteral("_driveVersion");
const QString kMaritimeCvDrivePending = QStringLiteral("_drivePending");

// Bookkeeping keys do not count as content: {"_driveVersion":"7"} is empty, while one CV field,
// even with a blank value, makes the copy non-empty and keeps it from being replaced by a read
// without restore.
bool maritimeCvIsEmpty(const JsonValue& local)
{
    for (const QString& key : local.keys()) {
        if (key != kMaritimeCvDriveVersion && key != kMaritimeCvDrivePending)
            return false;
    }
    return true;
}

bool maritimeCvSameUser(const QString& uid)
{
    return CurrentUser::instance().uid() == uid;
}

// The CV map keeps JSON kinds only; the database's own kinds have none.
JsonValue maritimeCvJson(const DocumentValue& value)
{
    // Arrays and maps are converted recursively, so kinds nested at any depth go through the same
    // cases.
    switch (value.kind()) {
    case DocumentValue::Kind::Bool:
        return value.toBool();
    case DocumentValue::Kind::Integer:
        return value.toInt();
    case DocumentValue::Kind::Double:
        return value.toDouble();
    case DocumentValue::Kind::String:
        return value.toString();
    case DocumentValue::Kind::Array: {
        JsonValue items = JsonValue::array();
        for (const DocumentValue& item : value.items())
            items.append(maritimeCvJson(item));
        return items;
    }
    case DocumentValue::Kind::Map: {
        JsonValue fields = JsonValue::object();
        for (const auto& [name, field] : value.fields())
            fields.insert(name, maritimeCvJson(field));
        return fields;
    }
    // A kind with no JSON counterpart becomes null, so its field name or its place in the array is
    // kept.
    default:
        return nullptr;
    }
}

} // namespace

QString MaritimeCvStorage::key(const QString& uid)
{
    // The uid is part of the key, which keeps the drafts of several accounts on one machine apart.
    return QStringLiteral("maritime_cv_draft_v1_") + uid;
}

JsonValue MaritimeCvStorage::readLocal(const QString& key)
{
    const std::optional<QString> text = Preferences::instance().getString(key);
    if (!text)
        return JsonValue::object();
    try {
        JsonValue local = JsonValue::parse(text->toUtf8());
        // Text that parses to something other than a map, such as a list, is treated like missing
        // or unreadable text: the caller gets an empty map and goes on to the other sources.
        return local.isObject() ? local : JsonValue::object();
    } catch (const AppError&) {
        return JsonValue::object();
    }
}

QCoro::Task<std::optional<JsonValue>> MaritimeCvStorage::readFirestore(QString uid)
{
    if (!maritimeCvSameUser(uid))
        co_return std::nullopt;
    DocumentDatabase database;
    const DocumentSnapshot document = co_await database.get(QStringLiteral("maritime_cv_backups/") + uid);
    // Checked again because the account may have changed while the database answered.
    if (!maritimeCvSameUser(uid))
        co_return std::nullopt;
    const DocumentValue* data = document.field(QStringLiteral("data"));
    if (!data || data->kind() != DocumentValue::Kind::Map)
        co_return std::nullopt;
    co_return maritimeCvJson(*data);
}

// An empty record means that nobody is signed in or that the account changed on the way. With
// restore set, a Drive failure or a missing backup is thrown; without it, the method falls back to
// the local copy and then to Firestore.
QCoro::Task<MaritimeCvRecord> MaritimeCvStorage::read(Account account, bool restore)
{
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty())
        co_return MaritimeCvRecord{};
    const QString email = CurrentUser::instance().email();
    const QString localKey = key(uid);
    Preferences::instance().reload();
    // Read before Drive is asked so that there is a copy to fall back on if that request throws.
    JsonValue local = readLocal(localKey);

    try {
        const std::optional<PrivateSnapshotFiles::PrivateSnapshot> drive =
            co_await PrivateSnapshotFiles::readMaritimeCvData(account, email, uid);
        if (!maritimeCvSameUser(uid))
            co_return MaritimeCvRecord{};
        // A save may have written the local copy while the drive answered.
        Preferences::instance().reload();
        local = readLocal(localKey);
        if (!maritimeCvSameUser(uid))
            co_return MaritimeCvRecord{};
        // Without restore, Drive never replaces a local copy that has content.
        if (drive && (restore || maritimeCvIsEmpty(local))) {
            JsonValue kept = drive->data;
            // The version is added only to the stored copy; the record returned below carries it
            // apart from the CV fields.
            kept.insert(kMaritimeCvDriveVersion, drive->version);
            Preferences::instance().setString(localKey, QString::fromUtf8(kept.serialize()));
            co_return MaritimeCvRecord{drive->data, drive->version};
        }
        if (restore && !drive)
            throw StateError(QStringLiteral("No maritime CV backup exists in Drive."),
                             QStringLiteral("Δεν υπάρχει αντίγραφο του βιογραφικού στο Drive."));
    } catch (const std::exception&) {
        // This also rethrows the missing-backup error from just above. As a restore ends inside
        // the try block or throws, the code below runs only for reads without restore.
        if (restore)
            throw;
    }

    if (!maritimeCvSameUser(uid))
        co_return MaritimeCvRecord{};
    if (maritimeCvIsEmpty(local)) {
        try {
            const std::optional<JsonValue> document = co_await readFirestore(uid);
            if (document && !document->members().empty()) {
                // Stored without a Drive version, so a later read from this copy also reports
                // none.
                Preferences::instance().setString(localKey, QString::fromUtf8(document->serialize()));
                co_return MaritimeCvRecord{*document, std::nullopt};
            }
        } catch (const AppError& error) {
            qDebug().noquote() << QStringLiteral("Maritime CV Firestore restore unavailable: ") + error.text();
        }
        if (!maritimeCvSameUser(uid))
            co_return MaritimeCvRecord{};
    }

    // The bookkeeping keys are taken out before the record is built, so callers receive CV fields
    // only; the version is passed on separately, and only if it is text.
    const JsonValue version = local.take(kMaritimeCvDriveVersion);
    local.remove(kMaritimeCvDriveVersion);
    local.remove(kMaritimeCvDrivePending);
    MaritimeCvRecord record{std::move(local), std::nullopt};
    if (version.isString())
        record.version = version.toString();
    co_return record;
}

} // namespace pelorin
