/*
 * Keeps two small JSON records in the preferences store: the last verified Drive file and version,
 * and the upload in progress. Their keys combine the current account's storage key with a Drive
 * e-mail, so switching either one switches to another record. A baseline is written by
 * saveVerified, checked strictly by read, and carried to a new version by followOwnMove, which
 * goes through both. Reading and saving a baseline report problems by exception, while storing a
 * pending upload reports a store failure as false.
 */
#include "app/backup/backup_sync_state.h"

#include "app/account/account_storage.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"

namespace pelorin {

namespace {

// Trims and lower-cases, so that spellings differing only in case or outer spaces reach one
// record. A blank e-mail throws instead of producing a key shared by unnamed accounts.
QString syncStateEmail(const QString& email)
{
    const QString normalized = email.trimmed().toLower();
    if (normalized.isEmpty())
        throw ArgumentError(QStringLiteral("Drive account identity is required."),
                            QStringLiteral("Χρειάζεται η ταυτότητα του λογαριασμού Google Drive."));
    return normalized;
}

} // namespace

PreferenceKey<std::optional<QString>> BackupSyncState::key(const QString& email)
{
    const QString normalized = syncStateEmail(email);
    return PreferenceKeys::backupSyncState(AccountStorage::current().storageKey(), normalized);
}

QCoro::Task<std::optional<BackupSyncState::Record>> BackupSyncState::read(QString email)
{
    const std::optional<QString> stored = Preferences::instance().get(key(email));
    if (!stored)
        co_return std::nullopt;
    JsonValue decoded;
    try {
        decoded = JsonValue::parse(stored->toUtf8());
    } catch (const FormatError&) {
        // Rethrown with this record's own text, so the reader learns which stored value is damaged
        // instead of seeing a bare parse error.
        throw FormatError(QStringLiteral("Invalid backup sync state."),
                          QStringLiteral("Μη έγκυρη κατάσταση συγχρονισμού αντιγράφων."));
    }
    if (!decoded.isObject())
        throw FormatError(QStringLiteral("Invalid backup sync state."),
                          QStringLiteral("Μη έγκυρη κατάσταση συγχρονισμού αντιγράφων."));
    const JsonValue fileId = decoded.value(QStringLiteral("fileId"));
    const JsonValue version = decoded.value(QStringLiteral("version"));
    // A half-filled record counts as damaged, not as absent: absent returns nullopt, whereas this
    // throws. The content hash is not checked, since Record does not carry it.
    if (!fileId.isString() || fileId.toString().isEmpty() || !version.isString() || version.toString().isEmpty())
        throw FormatError(QStringLiteral("Incomplete backup sync state."),
                          QStringLiteral("Ελλιπής κατάσταση συγχρονισμού αντιγράφων."));
    co_return Record{fileId.toString(), version.toString()};
}

QCoro::Task<> BackupSyncState::saveVerified(QString email, QString fileId, QString version,
                                            std::optional<QString> contentHash)
{
    // Building the key first means a blank e-mail is rejected before the id and version are looked
    // at, and nothing is written in either case.
    const PreferenceKey<std::optional<QString>> storageKey = key(email);
    const QString id = fileId.trimmed();
    const QString trimmedVersion = version.trimmed();
    if (id.isEmpty() || trimmedVersion.isEmpty())
        throw ArgumentError(QStringLiteral("File ID and version are required."),
                            QStringLiteral("Χρειάζονται αναγνωριστικό και έκδοση αρχείου."));
    JsonValue record = JsonValue::object();
    record.insert(QStringLiteral("fileId"), id);
    record.insert(QStringLiteral("version"), trimmedVersion);
    record.insert(QStringLiteral("contentHash"), contentHash ? JsonValue(*contentHash) : JsonValue());
    try {
        Preferences::instance().set(storageKey, QString::fromUtf8(record.serialize()));
    } catch (const StateError&) {
        throw StateError(QStringLiteral("Could not save backup sync state."),
                         QStringLiteral("Δεν ήταν δυνατή η αποθήκευση της κατάστασης συγχρονισμού."));
    }
    co_return;
}

QCoro::Task<> BackupSyncState::followOwnMove(QString email, QString fileId, QString fromVersion, QString toVersion)
{
    const std::optional<Record> current = co_await read(email);
    // Only a baseline that matched the drive right before the move may advance. With a move from
    // "5" to "6", a baseline at "5" becomes "6"; one at "4" stays, so the difference it records is
    // not hidden.
    if (!current || current->fileId != fileId || current->version != fromVersion)
        co_return;
    // The text is read again because Record leaves out the content hash, and saving without it
    // would replace the stored hash with null. The read above has already proved that the text
    // parses.
    const JsonValue stored = JsonValue::parse(Preferences::instance().get(key(email)).value_or(QString()).toUtf8());
    const JsonValue hash = stored.value(QStringLiteral("contentHash"));
    const std::optional<QString> contentHash = hash.isString() ? std::optional<QString>(hash.toString()) : std::nullopt;
    co_await saveVerified(email, fileId, toVersion, contentHash);
}

// Unlike the baseline's key, this one uses the e-mail as given, so the caller must pass it already
// normalised or store and remove will address different records.
PreferenceKey<std::optional<QString>> PendingDriveUpload::key(const QString& normalizedEmail)
{
    return PreferenceKeys::pendingDriveUpload(AccountStorage::current().storageKey(), normalizedEmail);
}

bool PendingDriveUpload::store(const PreferenceKey<std::optional<QString>>& key, const QString& fileId,
                               const QString& baseVersion, const QString& hash)
{
    JsonValue record = JsonValue::object();
    record.insert(QStringLiteral("fileId"), fileId);
    record.insert(QStringLiteral("baseVersion"), baseVersion);
    record.insert(QStringLiteral("hash"), hash);
    try {
        Preferences::instance().set(key, QString::fromUtf8(record.serialize()));
    } catch (const StateError&) {
        return false;
    }
    return true;
}

void PendingDriveUpload::remove(const PreferenceKey<std::optional<QString>>& key)
{
    Preferences::instance().remove(key);
}

} // namespace pelorin
