/*
 * Keeps one user's CV in step between a local preference, a Firestore document and a private Drive
 * snapshot. The local text is the CV map, with bookkeeping keys mixed in when it was written by a
 * save or taken from Drive; they are stripped before the map goes back to a caller or out to a
 * remote copy. A read asks Drive first even when a local copy exists, and Firestore only if the
 * local copy is empty. A save writes locally, then to Firestore, then to Drive. The uid is
 * captured at the start and compared with the live one around the waits, as the account can change
 * during them.
 */
#include "app/maritime_cv/maritime_cv_storage.h"

#include "app/account/current_user.h"
#include "app/account/document_database.h"
#include "app/account/google_session.h"
#include "app/account/maritime_cv_version_conflict.h"
#include "app/account/private_snapshot_files.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"

namespace pelorin {

namespace {

// Bookkeeping of the local copy that never leaves this machine.
const QString kMaritimeCvDriveVersion = QStringLiteral("_driveVersion");
// Stored as true from the start of a save until Drive accepts it or a downloaded copy replaces the
// local one. It is left out otherwise, never written as false.
const QString kMaritimeCvDrivePending = QStringLiteral("_drivePending");

// Bookkeeping does not count as content: a map with only "_driveVersion" is empty, while one with
// a blank "firstName" is not.
bool maritimeCvIsEmpty(const JsonValue& local)
{
    for (const QString& key : local.keys()) {
        if (key != kMaritimeCvDriveVersion && key != kMaritimeCvDrivePending)
            return false;
    }
    return true;
}

// Compares a uid captured before a wait with whoever is signed in now. An empty uid would match a
// signed-out state, so read() and save() reject it at their start.
bool maritimeCvSameUser(const QString& uid)
{
    return CurrentUser::instance().uid() == uid;
}

// The platform's drive account when the caller names none; the desktop normally has none.
MaritimeCvStorage::Account maritimeCvDriveAccount(const MaritimeCvStorage::Account& account)
{
    return account ? account : GoogleSession::instance().account();
}

// The local copy's text: the CV map, then its bookkeeping.
QString maritimeCvLocalText(JsonValue data, const std::optional<QString>& version, bool pending)
{
    // The version key is written even when no version is known, then as null; the reader accepts
    // only a string as a version.
    data.insert(kMaritimeCvDriveVersion, version ? JsonValue(*version) : JsonValue(nullptr));
    if (pending)
        data.insert(kMaritimeCvDrivePending, true);
    return QString::fromUtf8(data.serialize());
}

// The CV map keeps JSON kinds only; the database's own kinds have none.
JsonValue maritimeCvJson(const DocumentValue& value)
{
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
    // Any other kind becomes null instead of failing the conversion. Its field name or array slot
    // stays, so the items after it keep their positions.
    default:
        return nullptr;
    }
}

} // namespace

JsonValue MaritimeCvStorage::readLocal(const QString& uid)
{
    const std::optional<QString> text = Preferences::instance().get(PreferenceKeys::maritimeCvDraft(uid));
    if (!text)
        return JsonValue::object();
    try {
        JsonValue local = JsonValue::parse(text->toUtf8());
        // Text such as "[1]" parses but is no CV map, so it counts as no copy. The bookkeeping
        // keys are still in the result, and read() takes them out at its end.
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
    // The account may have changed while the database answered, in which case the document belongs
    // to someone else.
    if (!maritimeCvSameUser(uid))
        co_return std::nullopt;
    const DocumentValue* data = document.field(QStringLiteral("data"));
    if (!data || data->kind() != DocumentValue::Kind::Map)
        co_return std::nullopt;
    co_return maritimeCvJson(*data);
}

QCoro::Task<MaritimeCvRecord> MaritimeCvStorage::read(Account account, bool restore)
{
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty())
        co_return MaritimeCvRecord{};
    const QString email = CurrentUser::instance().email();
    const PreferenceKey<std::optional<QString>> localKey = PreferenceKeys::maritimeCvDraft(uid);
    Preferences::instance().reload();
    // This copy is what remains to work with if the Drive request below throws; when it answers,
    // the copy is read afresh.
    JsonValue local = readLocal(uid);

    try {
        const std::optional<PrivateSnapshotFiles::PrivateSnapshot> drive
            = co_await PrivateSnapshotFiles::readMaritimeCvData(maritimeCvDriveAccount(account), email, uid);
        if (!maritimeCvSameUser(uid))
            co_return MaritimeCvRecord{};
        // A save may have written the local copy while the drive answered.
        Preferences::instance().reload();
        local = readLocal(uid);
        if (!maritimeCvSameUser(uid))
            co_return MaritimeCvRecord{};
        // An empty drive map would leave the community reading an empty CV while the form
        // still shows the local one.
        if (drive && restore && drive->data.members().empty() && !maritimeCvIsEmpty(local))
            co_return MaritimeCvRecord{};
        // Without restore, local content wins whatever Drive holds, and control goes on to the end
        // of the method. With an empty local copy the Drive copy is taken even if its map is empty
        // too, and Firestore is then not asked.
        if (drive && (restore || maritimeCvIsEmpty(local))) {
            Preferences::instance().set(localKey, maritimeCvLocalText(drive->data, drive->version, false));
            co_return MaritimeCvRecord{drive->data, drive->version};
        }
        // Although thrown inside the try, this reaches the caller: restore is true here, and the
        // handler below rethrows in that case.
        if (restore && !drive)
            throw StateError(QStringLiteral("No maritime CV backup exists in Drive."),
                             QStringLiteral("Δεν υπάρχει αντίγραφο του βιογραφικού στο Drive."));
    } catch (const std::exception&) {
        // An ordinary read goes on with the local copy when Drive fails; a restore must not pass
        // old data off as restored.
        if (restore)
            throw;
    }

    if (!maritimeCvSameUser(uid))
        co_return MaritimeCvRecord{};
    // Reached with an empty local copy only if Drive had no snapshot or failed.
    if (maritimeCvIsEmpty(local)) {
        try {
            const std::optional<JsonValue> document = co_await readFirestore(uid);
            if (document && !document->members().empty()) {
                // Stored without bookkeeping, as this content is not tied to a Drive version. A
                // later read of it therefore returns no version either.
                Preferences::instance().set(localKey, QString::fromUtf8(document->serialize()));
                co_return MaritimeCvRecord{*document, std::nullopt};
            }
        } catch (const AppError& error) {
            debugLine(QStringLiteral("Maritime CV Firestore restore unavailable: ") + error.text());
        }
        if (!maritimeCvSameUser(uid))
            co_return MaritimeCvRecord{};
    }

    // The version is lifted out before the keys are removed, so the caller gets the CV fields
    // alone and the version separately.
    const JsonValue version = local.take(kMaritimeCvDriveVersion);
    local.remove(kMaritimeCvDriveVersion);
    local.remove(kMaritimeCvDrivePending);
    MaritimeCvRecord record{std::move(local), std::nullopt};
    if (version.isString())
        record.version = version.toString();
    co_return record;
}

QCoro::Task<> MaritimeCvStorage::saveFirestore(QString uid, JsonValue data)
{
    // save() catches this like any other Firestore failure, then makes its own account check
    // before turning to Drive.
    if (!maritimeCvSameUser(uid))
        throw StateError(QStringLiteral("Account changed during backup."),
                         QStringLiteral("Ο λογαριασμός άλλαξε κατά τη δημιουργία αντιγράφου."));
    DocumentDatabase database;
    QCoro::Task<> writing = database.set(QStringLiteral("maritime_cv_backups/") + uid,
                                         {{QStringLiteral("schemaVersion"), DocumentValue(1)},
                                          {QStringLiteral("data"), DocumentValue::fromJson(data)},
                                          {QStringLiteral("updatedAt"), DocumentValue::serverTimestamp()}});
    co_await std::move(writing);
}

// With expectedVersion "5", a Drive save that yields "6" returns backedUp with version "6", and
// the local copy loses its pending mark. A conflict with "7" returns conflictVersion "7" and
// version "5", and the local copy stays pending on "5".
QCoro::Task<MaritimeCvSaveResult> MaritimeCvStorage::save(JsonValue data, Account account,
                                                          std::optional<QString> expectedVersion)
{
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty())
        throw StateError(QStringLiteral("Sign in before saving your CV."),
                         QStringLiteral("Συνδέσου πριν αποθηκεύσεις το βιογραφικό."));
    const QString email = CurrentUser::instance().email();
    // The bookkeeping is this machine's alone, whatever the caller handed in.
    data.remove(kMaritimeCvDriveVersion);
    data.remove(kMaritimeCvDrivePending);
    const PreferenceKey<std::optional<QString>> localKey = PreferenceKeys::maritimeCvDraft(uid);
    try {
        // Written before any network wait, so an interrupted save leaves the new content on this
        // machine, marked as not yet in Drive.
        Preferences::instance().set(localKey, maritimeCvLocalText(data, expectedVersion, true));
    } catch (const AppError&) {
        throw StateError(QStringLiteral("Could not save the local CV."),
                         QStringLiteral("Δεν ήταν δυνατή η τοπική αποθήκευση του βιογραφικού."));
    }

    try {
        QCoro::Task<> mirroring = saveFirestore(uid, data);
        co_await std::move(mirroring);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Maritime CV Firestore backup failed: ") + errorText(error));
    }

    std::optional<QString> saved;
    // The answer for every outcome short of a Drive save. Its version is the expected one, because
    // the local copy written above still names that.
    MaritimeCvSaveResult kept{false, std::nullopt, expectedVersion};
    // The drive answers to whoever is signed in now: another account's drive never gets this CV.
    if (!maritimeCvSameUser(uid))
        co_return kept;
    try {
        QCoro::Task<QString> saving = PrivateSnapshotFiles::saveMaritimeCvData(maritimeCvDriveAccount(account), data,
                                                                               email, expectedVersion, uid);
        saved = co_await std::move(saving);
    } catch (const MaritimeCvVersionConflict& conflict) {
        kept.conflictVersion = conflict.currentVersion;
    } catch (const std::exception& error) {
        // The type only: the message may name the drive account.
        debugLine(QStringLiteral("Maritime CV Drive save failed (") + errorTypeName(error) + QStringLiteral(")."));
    }
    // Empty after a conflict and after any other Drive failure; only the conflict has filled in
    // conflictVersion.
    if (!saved)
        co_return kept;
    // Under the uid the save began with, even if someone else signed in meanwhile.
    Preferences::instance().set(localKey, maritimeCvLocalText(std::move(data), saved, false));
    co_return MaritimeCvSaveResult{true, std::nullopt, saved};
}

} // namespace pelorin
