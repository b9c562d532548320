/*
 * Builds the preference keys that depend on an account, a boat, an endpoint or a kind, pairing
 * each stored spelling with the value to read when nothing is stored. Nothing here touches the
 * store: Preferences takes the returned key and does the reading and writing. An empty uid is
 * handled in three ways: the muster and solo outing keys write "local", the VHF keys drop the
 * suffix, and the other uid keys append it as given. Changing any literal or the order of the
 * parts makes existing entries unreachable.
 */
#include "app/core/preference_keys.h"

#include "app/core/cloud_endpoints.h"

#include <QByteArray>

namespace pelorin::PreferenceKeys {

namespace {

QString preferenceKeyOwner(const QString& uid)
{
    return uid.isEmpty() ? QStringLiteral("local") : uid;
}

QString preferenceKeyMuster(const QString& uid, qint64 boatId, const QString& rest)
{
    // The rest is appended after both arg() calls, so a percent sign in it is never taken for a
    // placeholder. Account "u7", boat 3 and rest "vessel_type" give "muster_v1_u7_3_vessel_type".
    return QStringLiteral("muster_v1_%1_%2_").arg(preferenceKeyOwner(uid)).arg(boatId) + rest;
}

// The signed-out list keeps the bare key.
QString preferenceKeyVhf(const QString& plain, const QString& uid)
{
    // An empty uid reads "pelorin_vhf_custom_v2", while "u7" reads "pelorin_vhf_custom_v2_u7", so
    // the signed-out list and each account's list stay apart.
    return uid.isEmpty() ? plain : plain + QLatin1Char('_') + uid;
}

QString preferenceKeyEmail(const QString& email, QByteArray::Base64Options padding)
{
    // The URL alphabet uses '-' and '_' in place of '+' and '/', so the encoded address brings no
    // slash into the key. The text is encoded exactly as passed: a different letter case gives a
    // different key.
    return QString::fromLatin1(email.toUtf8().toBase64(QByteArray::Base64UrlEncoding | padding));
}

} // namespace

PreferenceKey<QString> cloudEndpoint(CloudEndpoint endpoint)
{
    // The name and the default come from the same endpoint value, so an unset entry falls back to
    // that endpoint's own address.
    return {QStringLiteral("cloud/endpoint/") + CloudEndpoints::name(endpoint), CloudEndpoints::defaultBase(endpoint)};
}

PreferenceKey<QString> filePickerFolder(const QString& folderKind)
{
    return {QStringLiteral("file_folder_") + folderKind, QString()};
}

PreferenceKey<QString> defaultBoat(const QString& uid)
{
    return {QStringLiteral("default_boat_uuid_") + uid, QString()};
}

PreferenceKey<bool> jobSoundEnabled(const QString& uid)
{
    return {QStringLiteral("new_job_sound_enabled_") + uid, false};
}

PreferenceKey<std::optional<QString>> jobSoundSeen(const QString& uid)
{
    // No default stands in here, so the reader can tell "never stored" from a stored empty list.
    return {QStringLiteral("new_job_sound_seen_") + uid, std::nullopt};
}

PreferenceKey<std::optional<QString>> maritimeCvDraft(const QString& uid)
{
    return {QStringLiteral("maritime_cv_draft_v1_") + uid, std::nullopt};
}

PreferenceKey<std::optional<QString>> marivoPositionBoat(const QString& uid)
{
    return {QStringLiteral("marivo_auto_position_") + uid, std::nullopt};
}

PreferenceKey<std::optional<bool>> driveDatabaseReady(const QString& uid)
{
    // Three answers are possible: true, false, and nothing recorded yet, which a plain bool with a
    // default would hide.
    return {QStringLiteral("windows_database_ready_v1_") + uid, std::nullopt};
}

PreferenceKey<std::optional<QString>> unfinishedCloudCopies(const QString& uid)
{
    return {QStringLiteral("firestore_unfinished_snapshots_v1_") + uid, std::nullopt};
}

PreferenceKey<std::optional<QString>> vhfChannels(const QString& uid)
{
    return {preferenceKeyVhf(QStringLiteral("pelorin_vhf_custom_v2"), uid), std::nullopt};
}

PreferenceKey<std::optional<QString>> vhfOutbox(const QString& uid)
{
    return {preferenceKeyVhf(QStringLiteral("pelorin_vhf_pending_v2"), uid), std::nullopt};
}

PreferenceKey<std::optional<QString>> listingDrafts(const QString& accountKey)
{
    return {QStringLiteral("marine_community_draft_backup_v1_") + accountKey, std::nullopt};
}

PreferenceKey<std::optional<QString>> legacyListingDrafts(const QString& accountKey)
{
    return {QStringLiteral("marine_community_local_drafts_v1_") + accountKey, std::nullopt};
}

// The two e-mail encodings differ in their padding; both are in users' files.
PreferenceKey<std::optional<QString>> backupSyncState(const QString& accountStorageKey, const QString& email)
{
    return {QStringLiteral("backup_sync_state_v1_") + preferenceKeyEmail(email, QByteArray::OmitTrailingEquals)
                + QLatin1Char('_') + accountStorageKey,
            std::nullopt};
}

PreferenceKey<std::optional<QString>> pendingDriveUpload(const QString& accountStorageKey, const QString& email)
{
    return {QStringLiteral("drive_pending_upload_") + preferenceKeyEmail(email, QByteArray::KeepTrailingEquals)
                + QLatin1Char('_') + accountStorageKey,
            std::nullopt};
}

PreferenceKey<qint64> soloOuting(const QString& uid, const QString& boatUuid)
{
    // With no uid and boat "b1" the key is "solo_outing_local_b1". A reader gets 0 when nothing is
    // stored.
    return {QStringLiteral("solo_outing_") + preferenceKeyOwner(uid) + QLatin1Char('_') + boatUuid, 0};
}

PreferenceKey<QString> musterDuty(const QString& uid, qint64 boatId, const QString& kind)
{
    return {preferenceKeyMuster(uid, boatId, kind), QString()};
}

PreferenceKey<std::optional<QString>> musterAssignees(const QString& uid, qint64 boatId, const QString& kind)
{
    // This differs from the single-id key by one letter, "assignees_" against "assignee_", so both
    // entries can exist for the same boat and kind.
    return {preferenceKeyMuster(uid, boatId, QStringLiteral("assignees_") + kind), std::nullopt};
}

PreferenceKey<std::optional<QString>> musterAssignee(const QString& uid, qint64 boatId, const QString& kind)
{
    return {preferenceKeyMuster(uid, boatId, QStringLiteral("assignee_") + kind), std::nullopt};
}

PreferenceKey<std::optional<QString>> musterCrew(const QString& uid, qint64 boatId)
{
    return {preferenceKeyMuster(uid, boatId, QStringLiteral("crew_cache")), std::nullopt};
}

PreferenceKey<std::optional<QString>> musterCrewUpdated(const QString& uid, qint64 boatId)
{
    return {preferenceKeyMuster(uid, boatId, QStringLiteral("crew_updated")), std::nullopt};
}

PreferenceKey<QString> musterVesselType(const QString& uid, qint64 boatId)
{
    return {preferenceKeyMuster(uid, boatId, QStringLiteral("vessel_type")), QString()};
}

PreferenceKey<std::optional<QString>> musterSavedAt(const QString& uid, qint64 boatId)
{
    return {preferenceKeyMuster(uid, boatId, QStringLiteral("saved_at")), std::nullopt};
}

} // namespace pelorin::PreferenceKeys
