/*
 * Checks which of three places a CV read takes its data from: the copy in the preferences, then
 * the drive snapshot, then the document in the database. Each test puts copies in some of these
 * places, runs the read, and compares the record with what the preferences hold afterwards. A read
 * that takes a remote copy also keeps it locally, where it would win the next time, so loops reset
 * the user's key before each case. A restore skips the local copy and insists on the drive.
 */
#include "app/account/current_user.h"
#include "app/account/document_database.h"
#include "app/account/private_snapshot_files.h"
#include "app/community/listing_cv_fill.h"
#include "app/community/maritime_cv_storage.h"
#include "app/core/preferences.h"
#include "cloud/standins/drive_standin.h"
#include "cloud/standins/firestore_standin.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class MaritimeCvStorageTest : public test::DriveBackupFixture {
protected:
    // The role names the place a copy was put in, so a comparison shows which source the read
    // chose. The years stay the same throughout.
    static JsonValue cvNamed(const QString& role)
    {
        JsonValue cv = JsonValue::object();
        cv.insert(QStringLiteral("role"), role);
        cv.insert(QStringLiteral("years"), QStringLiteral("4"));
        return cv;
    }
    QString signInOwner()
    {
        return signIn(kOwner).user->uid;
    }
    // The drive snapshot as another device saved it; answers its version.
    QString saveDriveCv(const QString& uid, const JsonValue& cv, std::optional<QString> expected = std::nullopt)
    {
        // The expected version names the snapshot that this save replaces; a first save has none
        // to name.
        return test::taskResult(PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, cv, kOwner, expected, uid));
    }
    void saveDocumentCv(const QString& uid, const JsonValue& cv)
    {
        // The CV sits under data, beside the schema version and the update time, and a read gives
        // back just that inner map.
        DocumentDatabase database;
        test::taskResult(database.set(QStringLiteral("maritime_cv_backups/") + uid,
                                      {{QStringLiteral("schemaVersion"), DocumentValue(1)},
                                       {QStringLiteral("data"), DocumentValue::fromJson(cv)},
                                       {QStringLiteral("updatedAt"), DocumentValue::serverTimestamp()}}));
    }
    // Reloads before looking, so that the check goes by what was stored. No value means that
    // nothing is kept under the user's key, which differs from an empty copy.
    static std::optional<QString> localCopy(const QString& uid)
    {
        Preferences::instance().reload();
        return Preferences::instance().getString(MaritimeCvStorage::key(uid));
    }
    static QByteArray text(const JsonValue& value) { return value.serialize(); }
};

} // namespace

TEST_F(MaritimeCvStorageTest, NobodySignedInReadsNothingAndTouchesNothing)
{
    // The log may already hold requests from the set-up, so the test compares its length before
    // and after; an equal length means that the read sent nothing.
    const qsizetype requests = server().requestLog().size();
    const MaritimeCvRecord record = test::taskResult(MaritimeCvStorage::read());
    EXPECT_TRUE(record.data.members().empty());
    EXPECT_FALSE(record.version);
    EXPECT_EQ(server().requestLog().size(), requests);
    EXPECT_TRUE(Preferences::instance().keys().filter(QStringLiteral("maritime_cv")).isEmpty());
    EXPECT_TRUE(test::taskResult(ListingCvFill::readSavedCv()).members().empty());
}

TEST_F(MaritimeCvStorageTest, ALocalCopyWinsOverANewerDriveCopy)
{
    const QString uid = signInOwner();
    const QString first = saveDriveCv(uid, cvNamed(QStringLiteral("drive one")));
    // Naming the first version lets this save replace it, so the drive is now ahead of the version
    // that the local copy refers to.
    saveDriveCv(uid, cvNamed(QStringLiteral("drive two")), first);
    Preferences::instance().setString(MaritimeCvStorage::key(uid),
        QStringLiteral(R"({"role":"local","years":"9","_driveVersion":"%1","_drivePending":true})").arg(first));

    const MaritimeCvRecord record = test::taskResult(MaritimeCvStorage::read());
    // The two underscore fields are bookkeeping and are taken out of the data. The version comes
    // from _driveVersion, so it is the first one and not the drive's newer one, which tells a
    // later save what the local edits were based on.
    EXPECT_EQ(text(record.data), QByteArray(R"({"role":"local","years":"9"})"));
    EXPECT_EQ(record.version, first);
    EXPECT_EQ(text(test::taskResult(ListingCvFill::readSavedCv())), QByteArray(R"({"role":"local","years":"9"})"));
}

TEST_F(MaritimeCvStorageTest, AnEmptyOrUnreadableLocalCopyTakesTheDriveCopyWithItsVersion)
{
    const QString uid = signInOwner();
    const QString version = saveDriveCv(uid, cvNamed(QStringLiteral("drive")));
    // The empty string stands for no stored key at all. The last text holds nothing but
    // bookkeeping, so it counts as empty once that is removed, and neither its pending mark nor
    // its old version keeps the drive copy out.
    for (const char* stored : {"", "{}", "not json", "[1,2]", R"({"_driveVersion":"old","_drivePending":true})"}) {
        if (*stored)
            Preferences::instance().setString(MaritimeCvStorage::key(uid), QString::fromUtf8(stored));
        else
            Preferences::instance().remove(MaritimeCvStorage::key(uid));
        const MaritimeCvRecord record = test::taskResult(MaritimeCvStorage::read());
        EXPECT_EQ(text(record.data), text(cvNamed(QStringLiteral("drive")))) << stored;
        EXPECT_EQ(record.version, version) << stored;
        // Kept locally with the version, which a later read gives without the drive's help.
        EXPECT_EQ(localCopy(uid), QStringLiteral(R"({"role":"drive","years":"4","_driveVersion":"%1"})").arg(version)) << stored;
    }
}

TEST_F(MaritimeCvStorageTest, WithoutADriveCopyTheDocumentCopyIsTakenWithoutAVersion)
{
    // Nowhere a copy: an empty map, and a document read that fails is only a diagnostic line.
    const QString uid = signInOwner();
    // Five failures leave room for repeated attempts. Those not used up must be cleared
    // afterwards, or they would hit the document reads of the cases below.
    server().service().faults().failNext(cloud::FaultTarget(cloud::FirestoreStandin::host), 503, 5);
    test::DebugCapture log;
    EXPECT_TRUE(test::taskResult(MaritimeCvStorage::read()).data.members().empty());
    server().service().faults().clear();
    EXPECT_TRUE(log.contains(QStringLiteral("Maritime CV Firestore restore unavailable: ")));
    // A failed search leaves no empty copy behind.
    EXPECT_FALSE(localCopy(uid));

    saveDocumentCv(uid, cvNamed(QStringLiteral("document")));
    struct DriveCase {
        const char* what;
        bool unreachable;
    };
    // The order matters: the second case saves a drive copy, after which the first could no longer
    // be set up.
    for (const DriveCase& c : {DriveCase{"no drive copy", false}, DriveCase{"drive unreachable", true}}) {
        // The case before leaves the document's copy in the preferences, and that would answer the
        // read before the drive was asked.
        Preferences::instance().remove(MaritimeCvStorage::key(uid));
        if (c.unreachable) {
            saveDriveCv(uid, cvNamed(QStringLiteral("drive")));
            // The save has to come before the failures are planned, since it needs the drive
            // itself. The read then falls back to the document although a drive copy exists.
            server().service().faults().failNext(cloud::FaultTarget(cloud::DriveStandin::host, "/drive/v3/"), 503, 20);
        }
        const MaritimeCvRecord record = test::taskResult(MaritimeCvStorage::read());
        server().service().faults().clear();
        EXPECT_EQ(text(record.data), text(cvNamed(QStringLiteral("document")))) << c.what;
        EXPECT_FALSE(record.version) << c.what;
        // The kept text has no _driveVersion, because a version belongs to a drive snapshot and
        // this copy did not come from one.
        EXPECT_EQ(localCopy(uid), QString::fromUtf8(text(cvNamed(QStringLiteral("document"))))) << c.what;
    }
}

TEST_F(MaritimeCvStorageTest, AnAccountChangeDuringAWaitGivesAnEmptyMapAndWritesNothing)
{
    struct WaitCase {
        const char* what;
        const char* host;
        bool signOut;
    };
    // The document copy is read only while the drive has none, so its case comes first.
    const WaitCase cases[] = {
        {"switch during the document read", cloud::FirestoreStandin::host, false},
        {"switch during the drive read", cloud::DriveStandin::host, false},
        {"sign-out during the drive read", cloud::DriveStandin::host, true},
    };
    for (const WaitCase& c : cases) {
        // The round before ended with another user or with nobody signed in, so the owner signs in
        // again each time.
        const QString uid = signInOwner();
        Preferences::instance().remove(MaritimeCvStorage::key(uid));
        if (QByteArray(c.host) == cloud::DriveStandin::host)
            saveDriveCv(uid, cvNamed(QStringLiteral("drive")));
        else
            saveDocumentCv(uid, cvNamed(QStringLiteral("document")));
        // Limiting the delay to GET aims it at the read. For the document case the drive is asked
        // first and answers freely, and the read is then held at the database.
        server().service().faults().delayNext(cloud::FaultTarget(c.host, {}, "GET"), std::chrono::seconds(30));
        auto read = test::startTask(MaritimeCvStorage::read());
        // Once a request is held, the read has started for the owner and is waiting, which is the
        // moment at which the account has to change.
        ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; })) << c.what;
        if (c.signOut)
            CurrentUser::instance().setSignedOut();
        else
            CurrentUser::instance().setSignedIn(QStringLiteral("other-uid"), QStringLiteral("bob@example.com"));
        server().service().faults().releaseHeld();
        ASSERT_TRUE(test::waitUntil([&] { return read->done; })) << c.what;
        ASSERT_FALSE(read->error) << c.what;
        EXPECT_TRUE(read->value->data.members().empty()) << c.what;
        EXPECT_FALSE(read->value->version) << c.what;
        // The copy that arrives late must go under neither key: the owner is no longer signed in,
        // and the data does not belong to the other user.
        EXPECT_FALSE(localCopy(uid)) << c.what;
        EXPECT_FALSE(localCopy(QStringLiteral("other-uid"))) << c.what;
    }
}

TEST_F(MaritimeCvStorageTest, ARestoreReplacesTheLocalCopyAndFailsWithoutADriveCopy)
{
    const QString uid = signInOwner();
    Preferences::instance().setString(MaritimeCvStorage::key(uid), QStringLiteral(R"({"role":"local"})"));
    // The second argument asks for a restore. Failure is expected here, so the task is started
    // with a probe that keeps the error for inspection.
    auto missing = test::startTask(MaritimeCvStorage::read(std::nullopt, true));
    ASSERT_TRUE(test::waitUntil([&] { return missing->done; }));
    EXPECT_EQ(test::errorTextOf(missing->error), QStringLiteral("Bad state: No maritime CV backup exists in Drive."));
    // The restore fails before it touches the preferences, so the user keeps the copy they had.
    EXPECT_EQ(localCopy(uid), QStringLiteral(R"({"role":"local"})"));

    const QString version = saveDriveCv(uid, cvNamed(QStringLiteral("drive")));
    // The local copy is still there and would win a plain read; the restore takes the drive's copy
    // and writes it over the local one, together with its version.
    const MaritimeCvRecord restored = test::taskResult(MaritimeCvStorage::read(std::nullopt, true));
    EXPECT_EQ(text(restored.data), text(cvNamed(QStringLiteral("drive"))));
    EXPECT_EQ(restored.version, version);
    EXPECT_EQ(localCopy(uid), QStringLiteral(R"({"role":"drive","years":"4","_driveVersion":"%1"})").arg(version));
}
