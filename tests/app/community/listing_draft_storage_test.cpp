#include "app/account/current_user.h"
#include "app/account/drive_feature_names.h"
#include "app/account/private_snapshot_files.h"
#include "app/community/listing_draft_storage.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "cloud/standins/drive_standin.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

using Drafts = std::vector<JsonValue>;

// A fixed start makes the stored change times predictable, so tests can compare whole JSON texts.
const QDateTime kDraftsStart(QDate(2026, 12, 19), QTime(10, 0), Qt::UTC);

// Drafts with one id differ only in their title. updatedAt is the same in all of them, so the
// order of changes has to come from the changedAt that the storage keeps beside the draft.
JsonValue listingDraft(const char* id, const char* title)
{
    JsonValue draft = JsonValue::object();
    draft.insert(QStringLiteral("id"), id);
    draft.insert(QStringLiteral("category"), "crew");
    draft.insert(QStringLiteral("specialty"), "deckhand");
    draft.insert(QStringLiteral("title"), title);
    draft.insert(QStringLiteral("body"), "Αγγελία: Αναζητώ εργασία");
    draft.insert(QStringLiteral("updatedAt"), "2026-12-19T10:00:00.000");
    return draft;
}

QStringList draftTitles(const Drafts& drafts)
{
    QStringList titles;
    for (const JsonValue& draft : drafts)
        titles << draft.value(QStringLiteral("title")).toString();
    return titles;
}

class ListingDraftStorageTest : public test::DriveBackupFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the clock set below belongs to it. TearDown runs the
        // other way round.
        test::DriveBackupFixture::SetUp();
        ListingDraftStorage::resetForTesting();
        time().setNow(kDraftsStart);
    }
    void TearDown() override
    {
        ListingDraftStorage::resetForTesting();
        test::DriveBackupFixture::TearDown();
    }

    // Microseconds of the fake clock.
    qint64 nowMicros() { return time().now().toMSecsSinceEpoch() * 1000; }
    // Reloads before reading so that assertions look at the stored text. No value means that the
    // key is absent, which differs from an empty map.
    static std::optional<QString> stored(const QString& accountKey)
    {
        Preferences::instance().reload();
        return Preferences::instance().get(PreferenceKeys::listingDrafts(accountKey));
    }
    // Writes past ListingDraftStorage and its checks, which is how tests plant broken or tied
    // entries.
    static void store(const QString& accountKey, const QString& text)
    {
        Preferences::instance().set(PreferenceKeys::listingDrafts(accountKey), text);
    }
    // One machine of the owner: its own preferences folder, signed in.
    QString onMachine(const QString& name)
    {
        // A name used before leads back to the same folder: the two-machine test returns to
        // "first" and still finds its old copy of draft A.
        moveToFreshDataFolder(name);
        return signIn(kOwner).user->uid;
    }
    // previous is the list the caller last saw and next is the one it wants kept. An id only in
    // previous is a deletion, a new or altered draft in next gets a new change time, and an id in
    // neither list is left alone.
    Drafts save(const QString& key, const Drafts& previous, const Drafts& next)
    {
        return test::taskResult(ListingDraftStorage::saveLocal(key, previous, next));
    }
    Drafts sync(const QString& uid) { return test::taskResult(ListingDraftStorage::sync(uid, kOwner)); }
    QString syncError(const QString& uid) { return errorOf(ListingDraftStorage::sync(uid, kOwner)); }
    // The drive snapshot's entries as text, "" when there is no snapshot.
    QByteArray driveEntries(const QString& uid)
    {
        const auto snapshot = test::taskResult(
            PrivateSnapshotFiles::readMaritimeCvData(std::nullopt, kOwner, uid, true));
        return snapshot ? snapshot->data.value(QStringLiteral("entries")).serialize() : QByteArray();
    }
    QString snapshotId()
    {
        // Anything but exactly one snapshot gives an empty id, so a duplicate file also shows up
        // as a failure.
        const std::vector<DriveFile> files = filesNamed(DriveFeatureNames::kListingDraftsFile);
        return files.size() == 1 ? files.front().id : QString();
    }
    // The request the tests hook into to hold a sync midway or to change the drive file between
    // its read and its write.
    cloud::FaultTarget driveAbout() const { return {cloud::DriveStandin::host, "/drive/v3/about", "GET"}; }
};

} // namespace

TEST_F(ListingDraftStorageTest, LocalDraftsKeepTheirOrderTheirChangeTimesAndTheirDeletions)
{
    const QString guest = ListingDraftStorage::accountKey();
    ASSERT_EQ(guest, QStringLiteral("guest"));
    const qint64 first = nowMicros();
    EXPECT_EQ(draftTitles(save(guest, {}, {listingDraft("1766138400000000", "B")})), QStringList{"B"});
    time().advance(std::chrono::seconds(5));
    // B is equal in both lists, so it keeps its first change time even though the clock has moved
    // on five seconds.
    const Drafts both = save(guest, {listingDraft("1766138400000000", "B")},
                             {listingDraft("1766138400000000", "B"), listingDraft("1766138300000000", "A")});
    // Newest id first, while the stored entries keep the order they were made in.
    EXPECT_EQ(draftTitles(both), (QStringList{"B", "A"}));

    // A clock behind the stored change time moves it on by one.
    time().setNow(kDraftsStart.addSecs(-60));
    // The clock now reads 60 seconds before B's stored time. Using it would make the edit look
    // older than the text it replaces and lose it in a merge, so the change time becomes first +
    // 1.
    save(guest, both, {listingDraft("1766138400000000", "B edited"), listingDraft("1766138300000000", "A")});
    time().setNow(kDraftsStart.addSecs(60));
    // The fake clock stands still until a test moves it, so this is exactly the change time the
    // deletion below receives.
    const qint64 deleted = nowMicros();
    EXPECT_EQ(draftTitles(save(guest, test::taskResult(ListingDraftStorage::readLocal(guest)),
                               {listingDraft("1766138400000000", "B edited")})),
              QStringList{"B edited"});
    // A draft the board never had stays as stored.
    save(guest, {}, {});
    // The deleted draft keeps its entry with a null draft and the time of deletion. Without that
    // entry a sync could not tell a deletion from a draft this machine has not seen yet.
    EXPECT_EQ(
        stored(guest),
        QStringLiteral(
            R"({"1766138400000000":{"changedAt":%1,"draft":%2},"1766138300000000":{"changedAt":%3,"draft":null}})")
            .arg(first + 1)
            .arg(QString::fromUtf8(listingDraft("1766138400000000", "B edited").serialize()))
            .arg(deleted));
    EXPECT_FALSE(CurrentUser::instance().isSignedIn());
}

TEST_F(ListingDraftStorageTest, TheLegacyListIsReadOnlyWhileTheCurrentKeyIsAbsent)
{
    const PreferenceKey<std::optional<QString>> legacyKey = PreferenceKeys::legacyListingDrafts(
        QStringLiteral("guest"));
    const QString legacy = QStringLiteral(R"([{"id":"5","title":"old"},{"title":"no id"}])");
    Preferences::instance().set(legacyKey, legacy);
    // A legacy item without an id is skipped, whereas the current format treats a missing id as an
    // error.
    EXPECT_EQ(draftTitles(test::taskResult(ListingDraftStorage::readLocal(QStringLiteral("guest")))),
              QStringList{"old"});
    save(QStringLiteral("guest"), {}, {listingDraft("9", "new")});
    // The first save carries the legacy draft over with change time 0, so a dated entry for the
    // same id would win over it. The legacy value itself is left as it was.
    EXPECT_EQ(
        stored(QStringLiteral("guest")),
        QStringLiteral(R"({"5":{"changedAt":0,"draft":{"id":"5","title":"old"}},"9":{"changedAt":%1,"draft":%2}})")
            .arg(nowMicros())
            .arg(QString::fromUtf8(listingDraft("9", "new").serialize())));
    EXPECT_EQ(Preferences::instance().get(legacyKey), legacy);

    // Once the current key exists, the legacy list is not read again.
    Preferences::instance().set(legacyKey, QStringLiteral("[7]"));
    // "[7]" would fail as an invalid draft if it were parsed, so a successful read shows that the
    // legacy list was skipped.
    EXPECT_EQ(draftTitles(test::taskResult(ListingDraftStorage::readLocal(QStringLiteral("guest")))),
              (QStringList{"new", "old"}));
    // With neither key present the read succeeds. It must not create the current key either, or
    // the legacy value set next would be ignored and the error below would not appear.
    EXPECT_EQ(errorOf(ListingDraftStorage::readLocal(QStringLiteral("another"))), QString());
    Preferences::instance().set(PreferenceKeys::legacyListingDrafts(QStringLiteral("another")), QStringLiteral("[7]"));
    EXPECT_EQ(errorOf(ListingDraftStorage::readLocal(QStringLiteral("another"))),
              QStringLiteral("Invalid listing draft."));
}

TEST_F(ListingDraftStorageTest, AnInvalidStoredValueFailsEveryOperationAndIsNeverOverwritten)
{
    struct InvalidCase {
        const char* stored;
        const char* error;
    };
    // The message tells the level that failed: the text as a whole, one entry, or an entry whose
    // draft has no id or a different id from its key. A change time must be a whole number, and a
    // draft must be a map or null.
    const InvalidCase cases[] = {
        {"not json", "Invalid listing drafts."},
        {"[]", "Invalid listing drafts."},
        {R"({"1":5})", "Invalid listing draft."},
        {R"({"1":{"draft":null}})", "Invalid listing draft."},
        {R"({"1":{"changedAt":1.5,"draft":null}})", "Invalid listing draft."},
        {R"({"1":{"changedAt":1,"draft":"x"}})", "Invalid listing draft."},
        {R"({"1":{"changedAt":1,"draft":{"id":"1","views":3}}})", "Invalid listing draft."},
        {R"({"1":{"changedAt":1,"draft":{"id":"2"}}})", "Invalid listing draft ID."},
        {R"({"1":{"changedAt":1,"draft":{"title":"no id"}}})", "Invalid listing draft ID."},
    };
    // Signed in, so that sync gets as far as the stored text and reports its error instead of an
    // account problem.
    const QString uid = onMachine(QStringLiteral("only"));
    for (const InvalidCase& c : cases) {
        store(uid, QString::fromUtf8(c.stored));
        EXPECT_EQ(errorOf(ListingDraftStorage::readLocal(uid)), QString::fromUtf8(c.error)) << c.stored;
        EXPECT_EQ(errorOf(ListingDraftStorage::saveLocal(uid, {}, {listingDraft("3", "new")})),
                  QString::fromUtf8(c.error))
            << c.stored;
        EXPECT_EQ(syncError(uid), QString::fromUtf8(c.error)) << c.stored;
        EXPECT_EQ(stored(uid), QString::fromUtf8(c.stored)) << c.stored;
    }
    // None of the failed syncs created a snapshot on the drive.
    EXPECT_EQ(driveEntries(uid), QByteArray());
}

TEST_F(ListingDraftStorageTest, DraftsAndDeletionsTravelBetweenTwoMachinesOfOneAccount)
{
    const QString uid = onMachine(QStringLiteral("first"));
    const JsonValue a = listingDraft("1766138400000000", "A");
    save(uid, {}, {a});
    EXPECT_EQ(draftTitles(sync(uid)), QStringList{"A"});
    EXPECT_TRUE(driveEntries(uid).contains("\"title\":\"A\""));

    ASSERT_EQ(onMachine(QStringLiteral("second")), uid);
    EXPECT_TRUE(test::taskResult(ListingDraftStorage::readLocal(uid)).empty());
    EXPECT_EQ(draftTitles(sync(uid)), QStringList{"A"});
    EXPECT_EQ(draftTitles(test::taskResult(ListingDraftStorage::readLocal(uid))), QStringList{"A"});

    // The second machine deletes it; the first still holds its older copy.
    time().advance(std::chrono::minutes(1));
    // The deletion is dated one minute after A was saved, which is what lets it beat the older
    // copy still held by the first machine.
    EXPECT_TRUE(save(uid, {a}, {}).empty());
    EXPECT_TRUE(sync(uid).empty());

    onMachine(QStringLiteral("first"));
    EXPECT_EQ(draftTitles(test::taskResult(ListingDraftStorage::readLocal(uid))), QStringList{"A"});
    EXPECT_TRUE(sync(uid).empty());
    // The first machine takes over the deletion entry instead of just dropping A, so its own later
    // syncs keep carrying it.
    EXPECT_TRUE(stored(uid)->contains(QStringLiteral("\"draft\":null")));
    time().advance(std::chrono::minutes(1));
    const JsonValue b = listingDraft("1766138500000000", "B");
    save(uid, {}, {b});
    EXPECT_EQ(draftTitles(sync(uid)), QStringList{"B"});

    onMachine(QStringLiteral("second"));
    EXPECT_EQ(draftTitles(sync(uid)), QStringList{"B"});
    EXPECT_EQ(draftTitles(sync(uid)), QStringList{"B"});
    // After a sync both sides hold the same text, including the order of the entries and the
    // deletion of A.
    EXPECT_EQ(stored(uid), QString::fromUtf8(driveEntries(uid)));
}

TEST_F(ListingDraftStorageTest, OnATieTheDrivesEntryStaysAndNothingIsWrittenToTheDrive)
{
    const QString uid = onMachine(QStringLiteral("first"));
    save(uid, {}, {listingDraft("7", "drive copy")});
    sync(uid);
    // Taken after the first sync, so a further write to the snapshot would show as a different
    // version.
    const QString version = driveMetadata(snapshotId()).version;
    const QByteArray driveText = driveEntries(uid);

    // The same change time with other content, as another machine might have stored it.
    QString tie = QString::fromUtf8(driveText);
    tie.replace(QStringLiteral("drive copy"), QStringLiteral("local copy"));
    store(uid, tie);
    EXPECT_EQ(draftTitles(sync(uid)), QStringList{"drive copy"});
    // The local text is overwritten with the drive's. As the merged result then equals what the
    // drive already holds, there is nothing to upload and the version stays.
    EXPECT_EQ(stored(uid), QString::fromUtf8(driveText));
    EXPECT_EQ(driveMetadata(snapshotId()).version, version);
}

TEST_F(ListingDraftStorageTest, AVersionConflictIsRetriedAndTheThirdGivesUpWithTheLocalDraftsIntact)
{
    const QString uid = onMachine(QStringLiteral("first"));
    save(uid, {}, {listingDraft("1", "A")});
    sync(uid);
    const QString id = snapshotId();
    ASSERT_FALSE(id.isEmpty());

    // Each attempt asks for the drive user twice, reading and then saving: a bump after the
    // second lands between the attempt's read and its write.
    const auto bumpBeforeEachSave = [&](int conflicts) {
        // With three conflicts the changes follow calls 2, 4 and 6, one for each attempt. With one
        // conflict only call 2 is hit, and the second attempt, on calls 3 and 4, goes through.
        for (int attempt = 1; attempt <= conflicts; ++attempt)
            afterCall(driveAbout(), 2 * attempt, [this, id] { changeDriveFile(id); });
    };

    save(uid, {listingDraft("1", "A")}, {listingDraft("1", "A"), listingDraft("2", "B")});
    bumpBeforeEachSave(1);
    EXPECT_EQ(draftTitles(sync(uid)), (QStringList{"B", "A"}));
    EXPECT_TRUE(driveEntries(uid).contains("\"title\":\"B\""));

    save(uid, {listingDraft("1", "A"), listingDraft("2", "B")},
         {listingDraft("1", "A"), listingDraft("2", "B"), listingDraft("3", "C")});
    // Includes C, which has not reached the drive yet.
    const std::optional<QString> before = stored(uid);
    bumpBeforeEachSave(3);
    EXPECT_EQ(syncError(uid), QStringLiteral("The saved copy changed on another device."));
    // A sync that gives up must not leave a half-finished merge in the preferences.
    EXPECT_EQ(stored(uid), before);
    EXPECT_FALSE(driveEntries(uid).contains("\"title\":\"C\""));
    EXPECT_EQ(draftTitles(test::taskResult(ListingDraftStorage::readLocal(uid))), (QStringList{"C", "B", "A"}));
}

TEST_F(ListingDraftStorageTest, AnUnusableDriveSnapshotFailsTheSyncAndLeavesTheLocalDraftsAlone)
{
    const QString uid = onMachine(QStringLiteral("first"));
    save(uid, {}, {listingDraft("1", "A")});
    const std::optional<QString> before = stored(uid);
    constexpr qsizetype limit = 1048576;
    // Leaves the outer object open; each case adds the data and the closing brace. The uid matches
    // the signed-in account, so the owner is not what makes a case fail.
    const QByteArray frame = "{\"schema\":1,\"uid\":\"" + uid.toUtf8() + "\",\"data\":";
    struct SnapshotCase {
        const char* what;
        QByteArray content;
        const char* error;
    };
    const QByteArray padded = frame + "{\"entries\":{},\"pad\":\"";
    // The 3 subtracted is the length of the closing quote and two braces, which brings the first
    // content to limit + 1 bytes. Its entries are valid, so only the size can fail. The last case
    // has change time 9, far older than the local draft, and shows that an entry is checked even
    // when it would lose the merge.
    const SnapshotCase cases[] = {
        {"1 MiB and one byte", padded + QByteArray(limit + 1 - padded.size() - 3, 'x') + "\"}}",
         "Maritime CV backup is too large."},
        {"entries not a map", frame + "{\"entries\":[]}}", "Invalid listing drafts."},
        {"an entry named after another draft", frame + R"({"entries":{"1":{"changedAt":9,"draft":{"id":"4"}}}}})",
         "Invalid listing draft ID."},
    };
    for (const SnapshotCase& c : cases) {
        DriveNewFile file;
        file.name = DriveFeatureNames::kListingDraftsFile;
        file.mimeType = QStringLiteral("application/json");
        file.parentId = QStringLiteral("root");
        // The name and this owner property make the planted file count as the account's own
        // snapshot.
        file.appProperties.insert(DriveFeatureNames::privateSnapshotOwnerKey(file.name), uid);
        file.content = DriveContent{c.content, file.mimeType};
        DriveApi api = drive();
        const DriveFile created = test::taskResult(api.create(file, QStringLiteral("id")));
        EXPECT_EQ(syncError(uid), QString::fromUtf8(c.error)) << c.what;
        EXPECT_EQ(stored(uid), before) << c.what;
        // Removed before the next round so that each case meets a single snapshot.
        test::taskResult(api.remove(created.id));
    }
    // Guards the padding arithmetic above: a content of exactly the limit would not test the size
    // check.
    ASSERT_EQ(cases[0].content.size(), limit + 1);
}

TEST_F(ListingDraftStorageTest, OperationsWaitTheirTurnAndASignOutMidSyncFailsOnlyTheSync)
{
    const QString uid = onMachine(QStringLiteral("first"));
    save(uid, {}, {listingDraft("1", "A")});
    server().service().faults().delayNext(driveAbout(), std::chrono::seconds(30));
    auto syncing = test::startTask(ListingDraftStorage::sync(uid, kOwner));
    // Once the request is held, the sync has started and cannot finish, so the save below is sure
    // to arrive behind it.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    auto saving = test::startTask(ListingDraftStorage::saveLocal(uid, {listingDraft("1", "A")}, {}));
    EXPECT_FALSE(saving->done);

    // The sign-out has to come before the release; otherwise the sync could finish while the
    // account is still the right one.
    CurrentUser::instance().setSignedOut();
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return syncing->done && saving->done; }));
    EXPECT_EQ(test::errorTextOf(syncing->error), QStringLiteral("Bad state: Listing drafts account changed."));
    ASSERT_FALSE(saving->error);
    // The queued save runs even though the operation before it failed, and it needs no signed-in
    // user.
    EXPECT_TRUE(saving->value->empty());
    // Reading the drive needs the account again. The empty result shows that the interrupted sync
    // uploaded nothing.
    ASSERT_EQ(signIn(kOwner).user->uid, uid);
    EXPECT_EQ(driveEntries(uid), QByteArray());
}
