#pragma once

#include "app/core/preference_key.h"

#include <QString>
#include <optional>

namespace pelorin {

enum class CloudEndpoint;

// Every key the program keeps in the preferences store, with its type and default. Users'
// files hold these spellings, so a key is never renamed; a new layout gets a new key.
namespace PreferenceKeys {

// "light", "dark" or "system".
inline const PreferenceKey<QString> themeMode{QStringLiteral("theme_mode"), QStringLiteral("light")};
// "el" or "en".
inline const PreferenceKey<QString> language{QStringLiteral("app_language"), QStringLiteral("en")};
inline const PreferenceKey<bool> remindersEnabled{QStringLiteral("expiry_notifications_enabled"), false};
inline const PreferenceKey<bool> reminderEmailEnabled{QStringLiteral("expiry_email_enabled"), false};
// One switch for the document reminders' and the charter bookings' calendar events.
inline const PreferenceKey<bool> calendarSyncEnabled{QStringLiteral("calendar_sync_enabled"), false};
inline const PreferenceKey<QString> communityChatAddress{QStringLiteral("community/chatAddress"),
                                                         QStringLiteral("https://wa.me")};
inline const PreferenceKey<QString> mapSearchAddress{QStringLiteral("directory/mapSearchAddress"),
                                                     QStringLiteral("https://www.openstreetmap.org/search?query=")};

// The cloud app's options; nothing is built into the program.
inline const PreferenceKey<QString> cloudApiKey{QStringLiteral("cloud/apiKey"), QString()};
inline const PreferenceKey<QString> cloudAppId{QStringLiteral("cloud/appId"), QString()};
inline const PreferenceKey<QString> cloudMessagingSenderId{QStringLiteral("cloud/messagingSenderId"), QString()};
inline const PreferenceKey<QString> cloudProjectId{QStringLiteral("cloud/projectId"), QString()};
inline const PreferenceKey<QString> cloudAuthDomain{QStringLiteral("cloud/authDomain"), QString()};
inline const PreferenceKey<QString> cloudStorageBucket{QStringLiteral("cloud/storageBucket"), QString()};

// "cloud/endpoint/<name>", by default the vendor's real address.
PreferenceKey<QString> cloudEndpoint(CloudEndpoint endpoint);
// The folder a file picker of this kind last opened a file from.
PreferenceKey<QString> filePickerFolder(const QString& folderKind);

// Per account (uid).
PreferenceKey<QString> defaultBoat(const QString& uid);
PreferenceKey<bool> jobSoundEnabled(const QString& uid);
// The new-job ids already heard, a JSON array; none stored means the next check only primes.
PreferenceKey<std::optional<QString>> jobSoundSeen(const QString& uid);
// The maritime CV's local copy, a JSON object.
PreferenceKey<std::optional<QString>> maritimeCvDraft(const QString& uid);
// The boat whose position the SOS reception keeps shared.
PreferenceKey<std::optional<QString>> marivoPositionBoat(const QString& uid);
// Whether this machine's database is the drive backup's (restored or built here).
PreferenceKey<std::optional<bool>> driveDatabaseReady(const QString& uid);
// The ids of this machine's copies into the cloud document database whose chunks may be
// written without their manifest, a JSON array.
PreferenceKey<std::optional<QString>> unfinishedCloudCopies(const QString& uid);
// The VHF channels added and the changes not yet sent, JSON arrays; an empty uid is the
// signed-out list.
PreferenceKey<std::optional<QString>> vhfChannels(const QString& uid);
PreferenceKey<std::optional<QString>> vhfOutbox(const QString& uid);

// The listing drafts per account key (a uid, or "guest"); the legacy key is only read.
PreferenceKey<std::optional<QString>> listingDrafts(const QString& accountKey);
PreferenceKey<std::optional<QString>> legacyListingDrafts(const QString& accountKey);

// Per account storage key (AccountStorage::storageKey) and normalised drive e-mail.
PreferenceKey<std::optional<QString>> backupSyncState(const QString& accountStorageKey, const QString& email);
PreferenceKey<std::optional<QString>> pendingDriveUpload(const QString& accountStorageKey, const QString& email);

// Per account and boat; an empty uid is the signed-out user ("local").
PreferenceKey<qint64> soloOuting(const QString& uid, const QString& boatUuid);
PreferenceKey<QString> musterDuty(const QString& uid, qint64 boatId, const QString& kind);
// The assignees' ids, a JSON array; an older copy kept one id under musterAssignee.
PreferenceKey<std::optional<QString>> musterAssignees(const QString& uid, qint64 boatId, const QString& kind);
PreferenceKey<std::optional<QString>> musterAssignee(const QString& uid, qint64 boatId, const QString& kind);
PreferenceKey<std::optional<QString>> musterCrew(const QString& uid, qint64 boatId);
PreferenceKey<std::optional<QString>> musterCrewUpdated(const QString& uid, qint64 boatId);
PreferenceKey<QString> musterVesselType(const QString& uid, qint64 boatId);
PreferenceKey<std::optional<QString>> musterSavedAt(const QString& uid, qint64 boatId);

} // namespace PreferenceKeys

} // namespace pelorin
