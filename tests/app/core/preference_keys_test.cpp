/*
 * Pins down the names, defaults and stored form of the preference keys, because values in existing
 * settings files are found again only if these stay the same. The keyRow overloads turn keys of
 * different value types into two texts each, so that one table can hold them. The file test goes
 * both ways: raw text is put on disk, Preferences is reset and read through typed keys, then the
 * same values are set and the new file is compared byte for byte.
 */
#include "app/core/cloud_endpoints.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "tests/support/test_environment.h"

#include <QFile>
#include <QFileInfo>

using namespace pelorin;

namespace {

class PreferenceKeysTest : public test::TestEnvironment { };

// A key as the table gives it: its spelling and its default as text ("none" for no default).
struct PreferenceKeyRow {
    // The name before the INI file escapes it: cloud/projectId here is cloud%252FprojectId on
    // disk.
    QString name;
    QString fallback;
};

// An empty default stays empty text, which keeps it apart from the "none" of a key without one.
PreferenceKeyRow keyRow(const PreferenceKey<QString>& key)
{
    return {key.name, key.fallback};
}
PreferenceKeyRow keyRow(const PreferenceKey<bool>& key)
{
    return {key.name, key.fallback ? QStringLiteral("true") : QStringLiteral("false")};
}
PreferenceKeyRow keyRow(const PreferenceKey<qint64>& key)
{
    return {key.name, QString::number(key.fallback)};
}
PreferenceKeyRow keyRow(const PreferenceKey<std::optional<QString>>& key)
{
    return {key.name, key.fallback.value_or(QStringLiteral("none"))};
}
// Three outcomes: the outer test asks whether there is a default, the inner one what it is. A
// default of false must not come out as "none".
PreferenceKeyRow keyRow(const PreferenceKey<std::optional<bool>>& key)
{
    return {key.name,
            key.fallback ? (*key.fallback ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("none")};
}

const QString kUid = QStringLiteral("uid-1");
// AccountStorage's key of "uid-1"; "bo@example.com" has one "=" of Base64 padding.
const QString kAccount = QStringLiteral("dWlkLTE");
// Its 14 bytes make four groups of three with two left over, hence the single "=". backupSyncState
// drops that "=" from its key and pendingDriveUpload keeps it, so this address tells the two
// spellings apart.
const QString kEmail = QStringLiteral("bo@example.com");

// What the program wrote before the keys had a table of their own, byte for byte.
const char kFileBeforeTheTable[] = R"ini([General]
app_language=el
calendar_sync_enabled=false
cloud%252Fendpoint%252Fdrive=https://drive.example/v3
cloud%252FprojectId=pelorin-test
community%252FchatAddress=https://chat.example
default_boat_uuid_uid-1=boat-uuid
drive_pending_upload_Ym9AZXhhbXBsZS5jb20%3D_dWlkLTE={\"fileId\":\"f1\"}
expiry_notifications_enabled=true
file_folder_documents=/home/ann/Έγγραφα
muster_v1_uid-1_7_fire=Skipper: extinguisher\n
new_job_sound_enabled_uid-1=true
new_job_sound_seen_uid-1="[\"j1\",\"j2\"]"
pelorin_vhf_custom_v2="[{\"id\":\"3\",\"name\":\"Μαρίνα\"}]"
solo_outing_local_boat-uuid=2
theme_mode=dark
windows_database_ready_v1_uid-1=true
)ini";

// Returns nothing because ASSERT_TRUE leaves the function it stands in with a bare return. A
// failure here ends this helper, not the test that called it.
void writePreferencesFile(const QByteArray& text)
{
    // QFile creates a missing file but not a missing folder, so the folder comes first.
    AppPaths::ensureFolder(QFileInfo(AppPaths::preferencesFile()).absolutePath());
    QFile file(AppPaths::preferencesFile());
    // Truncate clears what an earlier write left. With no Text flag, line ends go out unchanged on
    // every platform.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A file that cannot be opened reads as empty, so the comparison in the test fails and shows the
// whole expected text as the difference.
QByteArray readPreferencesFile()
{
    QFile file(AppPaths::preferencesFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Changing a row here to match a renamed key would hide that values stored under the old name are
// no longer found. A changed default reaches users who have stored no value.
TEST_F(PreferenceKeysTest, EveryKeyKeepsTheSpellingUsersFilesHoldAndItsDefault)
{
    struct Case {
        // Built from the live key, while the two texts beside it are typed out so that they do not
        // follow a change in the code.
        PreferenceKeyRow key;
        const char* name;
        const char* fallback;
    };
    // Some rows show what an empty user does to a name: the VHF keys drop the suffix, while
    // solo_outing and muster write local in its place. backupSyncState and pendingDriveUpload take
    // the account first but write the e-mail part first. The Functions address keeps {project} as
    // it stands, since the default does not fill it in.
    const Case cases[] = {
        {keyRow(PreferenceKeys::themeMode), "theme_mode", "light"},
        {keyRow(PreferenceKeys::language), "app_language", "en"},
        {keyRow(PreferenceKeys::remindersEnabled), "expiry_notifications_enabled", "false"},
        {keyRow(PreferenceKeys::reminderEmailEnabled), "expiry_email_enabled", "false"},
        {keyRow(PreferenceKeys::calendarSyncEnabled), "calendar_sync_enabled", "false"},
        {keyRow(PreferenceKeys::communityChatAddress), "community/chatAddress", "https://wa.me"},
        {keyRow(PreferenceKeys::mapSearchAddress), "directory/mapSearchAddress",
         "https://www.openstreetmap.org/search?query="},
        {keyRow(PreferenceKeys::cloudApiKey), "cloud/apiKey", ""},
        {keyRow(PreferenceKeys::cloudAppId), "cloud/appId", ""},
        {keyRow(PreferenceKeys::cloudMessagingSenderId), "cloud/messagingSenderId", ""},
        {keyRow(PreferenceKeys::cloudProjectId), "cloud/projectId", ""},
        {keyRow(PreferenceKeys::cloudAuthDomain), "cloud/authDomain", ""},
        {keyRow(PreferenceKeys::cloudStorageBucket), "cloud/storageBucket", ""},
        {keyRow(PreferenceKeys::cloudEndpoint(CloudEndpoint::OAuthAuthorize)), "cloud/endpoint/oauthAuthorize",
         "https://accounts.google.com/o/oauth2/v2/auth"},
        {keyRow(PreferenceKeys::cloudEndpoint(CloudEndpoint::OAuthToken)), "cloud/endpoint/oauthToken",
         "https://oauth2.googleapis.com/token"},
        {keyRow(PreferenceKeys::cloudEndpoint(CloudEndpoint::OAuthTokenInfo)), "cloud/endpoint/oauthTokenInfo",
         "https://oauth2.googleapis.com/tokeninfo"},
        {keyRow(PreferenceKeys::cloudEndpoint(CloudEndpoint::Identity)), "cloud/endpoint/identity",
         "https://identitytoolkit.googleapis.com/v1"},
        {keyRow(PreferenceKeys::cloudEndpoint(CloudEndpoint::SecureToken)), "cloud/endpoint/secureToken",
         "https://securetoken.googleapis.com/v1"},
        {keyRow(PreferenceKeys::cloudEndpoint(CloudEndpoint::Drive)), "cloud/endpoint/drive",
         "https://www.googleapis.com/drive/v3"},
        {keyRow(PreferenceKeys::cloudEndpoint(CloudEndpoint::DriveUpload)), "cloud/endpoint/driveUpload",
         "https://www.googleapis.com/upload/drive/v3"},
        {keyRow(PreferenceKeys::cloudEndpoint(CloudEndpoint::Calendar)), "cloud/endpoint/calendar",
         "https://www.googleapis.com/calendar/v3"},
        {keyRow(PreferenceKeys::cloudEndpoint(CloudEndpoint::DocumentDatabase)), "cloud/endpoint/documentDatabase",
         "https://firestore.googleapis.com/v1"},
        {keyRow(PreferenceKeys::cloudEndpoint(CloudEndpoint::Functions)), "cloud/endpoint/functions",
         "https://europe-west1-{project}.cloudfunctions.net"},
        {keyRow(PreferenceKeys::filePickerFolder(QStringLiteral("maritime_cv"))), "file_folder_maritime_cv", ""},
        {keyRow(PreferenceKeys::defaultBoat(kUid)), "default_boat_uuid_uid-1", ""},
        {keyRow(PreferenceKeys::jobSoundEnabled(kUid)), "new_job_sound_enabled_uid-1", "false"},
        {keyRow(PreferenceKeys::jobSoundSeen(kUid)), "new_job_sound_seen_uid-1", "none"},
        {keyRow(PreferenceKeys::maritimeCvDraft(kUid)), "maritime_cv_draft_v1_uid-1", "none"},
        {keyRow(PreferenceKeys::marivoPositionBoat(kUid)), "marivo_auto_position_uid-1", "none"},
        {keyRow(PreferenceKeys::driveDatabaseReady(kUid)), "windows_database_ready_v1_uid-1", "none"},
        {keyRow(PreferenceKeys::unfinishedCloudCopies(kUid)), "firestore_unfinished_snapshots_v1_uid-1", "none"},
        {keyRow(PreferenceKeys::vhfChannels(kUid)), "pelorin_vhf_custom_v2_uid-1", "none"},
        {keyRow(PreferenceKeys::vhfChannels(QString())), "pelorin_vhf_custom_v2", "none"},
        {keyRow(PreferenceKeys::vhfOutbox(kUid)), "pelorin_vhf_pending_v2_uid-1", "none"},
        {keyRow(PreferenceKeys::vhfOutbox(QString())), "pelorin_vhf_pending_v2", "none"},
        {keyRow(PreferenceKeys::listingDrafts(QStringLiteral("guest"))), "marine_community_draft_backup_v1_guest",
         "none"},
        {keyRow(PreferenceKeys::legacyListingDrafts(kUid)), "marine_community_local_drafts_v1_uid-1", "none"},
        {keyRow(PreferenceKeys::backupSyncState(kAccount, kEmail)), "backup_sync_state_v1_Ym9AZXhhbXBsZS5jb20_dWlkLTE",
         "none"},
        {keyRow(PreferenceKeys::pendingDriveUpload(kAccount, kEmail)),
         "drive_pending_upload_Ym9AZXhhbXBsZS5jb20=_dWlkLTE", "none"},
        {keyRow(PreferenceKeys::soloOuting(kUid, QStringLiteral("boat-uuid"))), "solo_outing_uid-1_boat-uuid", "0"},
        {keyRow(PreferenceKeys::soloOuting(QString(), QStringLiteral("boat-uuid"))), "solo_outing_local_boat-uuid",
         "0"},
        {keyRow(PreferenceKeys::musterDuty(kUid, 7, QStringLiteral("fire"))), "muster_v1_uid-1_7_fire", ""},
        {keyRow(PreferenceKeys::musterDuty(QString(), 7, QStringLiteral("fire"))), "muster_v1_local_7_fire", ""},
        {keyRow(PreferenceKeys::musterAssignees(kUid, 7, QStringLiteral("fire"))), "muster_v1_uid-1_7_assignees_fire",
         "none"},
        {keyRow(PreferenceKeys::musterAssignee(kUid, 7, QStringLiteral("fire"))), "muster_v1_uid-1_7_assignee_fire",
         "none"},
        {keyRow(PreferenceKeys::musterCrew(kUid, 7)), "muster_v1_uid-1_7_crew_cache", "none"},
        {keyRow(PreferenceKeys::musterCrewUpdated(kUid, 7)), "muster_v1_uid-1_7_crew_updated", "none"},
        {keyRow(PreferenceKeys::musterVesselType(kUid, 7)), "muster_v1_uid-1_7_vessel_type", ""},
        {keyRow(PreferenceKeys::musterSavedAt(kUid, 7)), "muster_v1_uid-1_7_saved_at", "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key.name, QString::fromUtf8(c.name));
        // A wrong default would not tell which key it belongs to, so the name is added. A wrong
        // name shows itself in the comparison above.
        EXPECT_EQ(c.key.fallback, QString::fromUtf8(c.fallback)) << c.name;
    }
}

TEST_F(PreferenceKeysTest, AMissingOrUnreadableValueReadsAsTheDefault)
{
    Preferences& preferences = Preferences::instance();
    EXPECT_EQ(preferences.get(PreferenceKeys::themeMode), QStringLiteral("light"));
    EXPECT_EQ(preferences.get(PreferenceKeys::mapSearchAddress),
              QStringLiteral("https://www.openstreetmap.org/search?query="));
    // For an optional value this asks whether there is one at all, not whether it is false.
    EXPECT_FALSE(preferences.get(PreferenceKeys::jobSoundSeen(kUid)));
    EXPECT_FALSE(preferences.get(PreferenceKeys::driveDatabaseReady(kUid)));

    // Written by hand or by another version: not a boolean, not a number.
    preferences.setString(PreferenceKeys::remindersEnabled.name, QStringLiteral("yes"));
    // setString takes the bare name and so gets past the typed set, which has no way to store
    // "two" as a number.
    preferences.setString(PreferenceKeys::soloOuting(kUid, QStringLiteral("b")).name, QStringLiteral("two"));
    // "1" is not read as true: the key gives no value, as if nothing were stored.
    preferences.setString(PreferenceKeys::driveDatabaseReady(kUid).name, QStringLiteral("1"));
    EXPECT_FALSE(preferences.get(PreferenceKeys::remindersEnabled));
    EXPECT_EQ(preferences.get(PreferenceKeys::soloOuting(kUid, QStringLiteral("b"))), 0);
    EXPECT_FALSE(preferences.get(PreferenceKeys::driveDatabaseReady(kUid)));

    // A stored empty text is a value, not a missing one.
    preferences.set(PreferenceKeys::themeMode, QString());
    preferences.set(PreferenceKeys::jobSoundSeen(kUid), QString());
    EXPECT_EQ(preferences.get(PreferenceKeys::themeMode), QString());
    // An optional without a value never equals a QString, so this proves that the empty text was
    // stored.
    EXPECT_EQ(preferences.get(PreferenceKeys::jobSoundSeen(kUid)), QString());

    // Removal brings the default back, which storing an empty text did not.
    preferences.remove(PreferenceKeys::themeMode);
    EXPECT_EQ(preferences.get(PreferenceKeys::themeMode), QStringLiteral("light"));
}

// Every kind of key, with the characters the INI file escapes ("/" in the cloud keys, "=" in
// the pending upload's e-mail part).
void writeThroughTheTable()
{
    // The order of these calls does not show in the result: the expected file lists the keys
    // sorted by name.
    Preferences& preferences = Preferences::instance();
    preferences.set(PreferenceKeys::themeMode, QStringLiteral("dark"));
    preferences.set(PreferenceKeys::language, QStringLiteral("el"));
    preferences.set(PreferenceKeys::remindersEnabled, true);
    // false is the default here as well, yet it has to be stored: the expected file holds
    // calendar_sync_enabled=false.
    preferences.set(PreferenceKeys::calendarSyncEnabled, false);
    preferences.set(PreferenceKeys::cloudProjectId, QStringLiteral("pelorin-test"));
    preferences.set(PreferenceKeys::cloudEndpoint(CloudEndpoint::Drive), QStringLiteral("https://drive.example/v3"));
    preferences.set(PreferenceKeys::communityChatAddress, QStringLiteral("https://chat.example"));
    preferences.set(PreferenceKeys::filePickerFolder(QStringLiteral("documents")), QStringLiteral("/home/ann/Έγγραφα"));
    preferences.set(PreferenceKeys::defaultBoat(kUid), QStringLiteral("boat-uuid"));
    preferences.set(PreferenceKeys::jobSoundEnabled(kUid), true);
    // The comma makes the file put the whole value in quotes, and the inner quotes get a
    // backslash. The pending upload below has no comma, so it gets the backslashes but no outer
    // quotes.
    preferences.set(PreferenceKeys::jobSoundSeen(kUid), QStringLiteral(R"(["j1","j2"])"));
    preferences.set(PreferenceKeys::vhfChannels(QString()), QStringLiteral(R"([{"id":"3","name":"Μαρίνα"}])"));
    preferences.set(PreferenceKeys::driveDatabaseReady(kUid), true);
    // The "=" of the e-mail part becomes %3D in the stored key. A "/" in a cloud key becomes
    // %252F, because the % of %2F is itself escaped.
    preferences.set(PreferenceKeys::pendingDriveUpload(kAccount, kEmail), QStringLiteral(R"({"fileId":"f1"})"));
    preferences.set(PreferenceKeys::soloOuting(QString(), QStringLiteral("boat-uuid")), 2);
    // The line break is stored as a backslash and an n, so the value stays on one line of the
    // file.
    preferences.set(PreferenceKeys::musterDuty(kUid, 7, QStringLiteral("fire")),
                    QStringLiteral("Skipper: extinguisher\n"));
}

TEST_F(PreferenceKeysTest, AFileWrittenBeforeTheTableReadsTheSameAndIsWrittenTheSame)
{
    writePreferencesFile(QByteArray(kFileBeforeTheTable));
    // Drops what is already loaded, so the next instance() reads the file just written.
    Preferences::resetForTesting();
    const Preferences& preferences = Preferences::instance();
    EXPECT_EQ(preferences.get(PreferenceKeys::themeMode), QStringLiteral("dark"));
    EXPECT_EQ(preferences.get(PreferenceKeys::language), QStringLiteral("el"));
    EXPECT_TRUE(preferences.get(PreferenceKeys::remindersEnabled));
    EXPECT_FALSE(preferences.get(PreferenceKeys::calendarSyncEnabled));
    // Not in the file, so this is the default. The Calendar address below is another such case:
    // replacing the Drive one leaves it alone.
    EXPECT_FALSE(preferences.get(PreferenceKeys::reminderEmailEnabled));
    EXPECT_EQ(preferences.get(PreferenceKeys::cloudProjectId), QStringLiteral("pelorin-test"));
    EXPECT_EQ(preferences.get(PreferenceKeys::cloudEndpoint(CloudEndpoint::Drive)),
              QStringLiteral("https://drive.example/v3"));
    EXPECT_EQ(preferences.get(PreferenceKeys::cloudEndpoint(CloudEndpoint::Calendar)),
              QStringLiteral("https://www.googleapis.com/calendar/v3"));
    EXPECT_EQ(preferences.get(PreferenceKeys::communityChatAddress), QStringLiteral("https://chat.example"));
    EXPECT_EQ(preferences.get(PreferenceKeys::filePickerFolder(QStringLiteral("documents"))),
              QStringLiteral("/home/ann/Έγγραφα"));
    EXPECT_EQ(preferences.get(PreferenceKeys::defaultBoat(kUid)), QStringLiteral("boat-uuid"));
    EXPECT_TRUE(preferences.get(PreferenceKeys::jobSoundEnabled(kUid)));
    EXPECT_EQ(preferences.get(PreferenceKeys::jobSoundSeen(kUid)), QStringLiteral(R"(["j1","j2"])"));
    EXPECT_EQ(preferences.get(PreferenceKeys::vhfChannels(QString())),
              QStringLiteral(R"([{"id":"3","name":"Μαρίνα"}])"));
    // The stored list belongs to the key without a user, and an account does not inherit it.
    EXPECT_FALSE(preferences.get(PreferenceKeys::vhfChannels(kUid)));
    // Passes when a value is present and true; EXPECT_TRUE would ask just whether one is present.
    EXPECT_EQ(preferences.get(PreferenceKeys::driveDatabaseReady(kUid)), true);
    EXPECT_EQ(preferences.get(PreferenceKeys::pendingDriveUpload(kAccount, kEmail)),
              QStringLiteral(R"({"fileId":"f1"})"));
    EXPECT_EQ(preferences.get(PreferenceKeys::soloOuting(QString(), QStringLiteral("boat-uuid"))), 2);
    EXPECT_EQ(preferences.get(PreferenceKeys::musterDuty(kUid, 7, QStringLiteral("fire"))),
              QStringLiteral("Skipper: extinguisher\n"));
    // The duty is stored for uid-1, so the key without a user still gives its empty default.
    EXPECT_EQ(preferences.get(PreferenceKeys::musterDuty(QString(), 7, QStringLiteral("fire"))), QString());

    // The same values written through the table give the same file.
    QFile::remove(AppPaths::preferencesFile());
    // Comes after the file is deleted: otherwise the old values could be loaded again, and a key
    // left out of writeThroughTheTable would go unnoticed.
    Preferences::resetForTesting();
    writeThroughTheTable();
    // No flush is called in between, so the values must be on disk once set returns. Section line,
    // key order, escapes and the last line break all count.
    EXPECT_EQ(readPreferencesFile(), QByteArray(kFileBeforeTheTable));
}
