/*
 * Checks the storage beneath the CV editor: which of the three copies a read takes, and in what
 * order a save writes them. A read prefers a local copy with content, then the drive file, then
 * the account's document, and stores what it found locally; a restore goes to the drive alone. A
 * save writes the local copy first, then the document and the drive file. The version kept beside
 * the local copy links the two, since a save hands it over to learn whether the drive has moved
 * on. Many comparisons are made on serialized bytes, so the order of keys counts.
 */
#include "app/account/current_user.h"
#include "app/account/document_database.h"
#include "app/account/private_snapshot_files.h"
#include "app/community/listing_cv_fill.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/maritime_cv/maritime_cv_form.h"
#include "app/maritime_cv/maritime_cv_storage.h"
#include "cloud/standins/drive_standin.h"
#include "cloud/standins/firestore_standin.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace pelorin;

namespace {

// Helpers that plant a copy in one place at a time, so that a test can decide which of them a read
// will find. The save tests further down build on this class too.
class MaritimeCvStorageTest : public test::DriveBackupFixture {
protected:
    // The role tells the copies apart, and the years stay the same. The role is inserted first,
    // and the expected texts in the tests rely on that order.
    static JsonValue cvNamed(const QString& role)
    {
        JsonValue cv = JsonValue::object();
        cv.insert(QStringLiteral("role"), role);
        cv.insert(QStringLiteral("years"), QStringLiteral("4"));
        return cv;
    }
    QString signInOwner() { return signIn(kOwner).user->uid; }
    // The drive snapshot as another device saved it; answers its version.
    QString saveDriveCv(const QString& uid, const JsonValue& cv, std::optional<QString> expected = std::nullopt)
    {
        // Goes below MaritimeCvStorage, so neither the local copy nor the document changes. The
        // expected version must be the drive's current one when a different copy is replaced.
        return test::taskResult(PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, cv, kOwner, expected, uid));
    }
    // Plants the document with the same three fields that a save of the CV leaves there. It needs
    // the account of that uid to be signed in.
    void saveDocumentCv(const QString& uid, const JsonValue& cv)
    {
        DocumentDatabase database;
        test::taskResult(database.set(QStringLiteral("maritime_cv_backups/") + uid,
                                      {{QStringLiteral("schemaVersion"), DocumentValue(1)},
                                       {QStringLiteral("data"), DocumentValue::fromJson(cv)},
                                       {QStringLiteral("updatedAt"), DocumentValue::serverTimestamp()}}));
    }
    // The raw stored text, local keys included. An absent copy gives nullopt, which the tests tell
    // apart from a stored empty one.
    static std::optional<QString> localCopy(const QString& uid)
    {
        Preferences::instance().reload();
        return Preferences::instance().get(PreferenceKeys::maritimeCvDraft(uid));
    }
    // Comparing serialized text makes a failure readable and catches a changed order of keys.
    static QByteArray text(const JsonValue& value) { return value.serialize(); }
};

} // namespace

// Without an account there is no uid to read for. The result is an empty map and not an error, and
// no request is sent.
TEST_F(MaritimeCvStorageTest, NobodySignedInReadsNothingAndTouchesNothing)
{
    const qsizetype requests = server().requestLog().size();
    const MaritimeCvRecord record = test::taskResult(MaritimeCvStorage::read());
    EXPECT_TRUE(record.data.members().empty());
    EXPECT_FALSE(record.version);
    EXPECT_EQ(server().requestLog().size(), requests);
    EXPECT_TRUE(Preferences::instance().keys().filter(QStringLiteral("maritime_cv")).isEmpty());
    // The community's reader gives the same empty answer.
    EXPECT_TRUE(test::taskResult(ListingCvFill::readSavedCv()).members().empty());
}

// The drive holds "drive two", while the local copy was based on the version of "drive one" and is
// still pending. A plain read must not throw away those unsaved words.
TEST_F(MaritimeCvStorageTest, ALocalCopyWinsOverANewerDriveCopy)
{
    const QString uid = signInOwner();
    const QString first = saveDriveCv(uid, cvNamed(QStringLiteral("drive one")));
    saveDriveCv(uid, cvNamed(QStringLiteral("drive two")), first);
    Preferences::instance().set(
        PreferenceKeys::maritimeCvDraft(uid),
        QStringLiteral(R"({"role":"local","years":"9","_driveVersion":"%1","_drivePending":true})").arg(first));

    const MaritimeCvRecord record = test::taskResult(MaritimeCvStorage::read());
    // The two keys with an underscore are local bookkeeping and are taken out of the data; the
    // version comes back in its own member.
    EXPECT_EQ(text(record.data), QByteArray(R"({"role":"local","years":"9"})"));
    // The older version is reported and not the drive's current one. That is what lets a later
    // save notice that the drive has moved on.
    EXPECT_EQ(record.version, first);
    EXPECT_EQ(text(test::taskResult(ListingCvFill::readSavedCv())), QByteArray(R"({"role":"local","years":"9"})"));
}

// Five local states that all count as having no CV: no copy, an empty object, text that is not
// JSON, JSON that is not an object, and an object with nothing but the local keys.
TEST_F(MaritimeCvStorageTest, AnEmptyOrUnreadableLocalCopyTakesTheDriveCopyWithItsVersion)
{
    const QString uid = signInOwner();
    const QString version = saveDriveCv(uid, cvNamed(QStringLiteral("drive")));
    for (const char* stored : {"", "{}", "not json", "[1,2]", R"({"_driveVersion":"old","_drivePending":true})"}) {
        // The empty entry stands for no stored copy, so the key is removed. Each pass sets its own
        // state because the read before it stored the drive's CV locally.
        if (*stored)
            Preferences::instance().set(PreferenceKeys::maritimeCvDraft(uid), QString::fromUtf8(stored));
        else
            Preferences::instance().remove(PreferenceKeys::maritimeCvDraft(uid));
        const MaritimeCvRecord record = test::taskResult(MaritimeCvStorage::read());
        EXPECT_EQ(text(record.data), text(cvNamed(QStringLiteral("drive")))) << stored;
        // In the last case the local copy names the version "old"; the answer must still be the
        // version that belongs to the drive's data.
        EXPECT_EQ(record.version, version) << stored;
        // Kept locally with the version, which a later read gives without the drive's help.
        EXPECT_EQ(localCopy(uid), QStringLiteral(R"({"role":"drive","years":"4","_driveVersion":"%1"})").arg(version))
            << stored;
    }
}

// The document is the last resort. It has no drive version to offer, so a CV taken from it is
// returned and stored without one.
TEST_F(MaritimeCvStorageTest, WithoutADriveCopyTheDocumentCopyIsTakenWithoutAVersion)
{
    // Nowhere a copy: an empty map, and a document read that fails is only a diagnostic line.
    const QString uid = signInOwner();
    server().service().faults().failNext(cloud::FaultTarget(cloud::FirestoreStandin::host), 503, 5);
    // The capture has to exist before the read, or the line about the failed restore would be
    // missed.
    test::DebugCapture log;
    EXPECT_TRUE(test::taskResult(MaritimeCvStorage::read()).data.members().empty());
    server().service().faults().clear();
    EXPECT_TRUE(log.contains(QStringLiteral("Maritime CV Firestore restore unavailable: ")));
    // Finding nothing writes nothing: an empty local copy is not left behind.
    EXPECT_FALSE(localCopy(uid));

    saveDocumentCv(uid, cvNamed(QStringLiteral("document")));
    struct DriveCase {
        const char* what;
        bool unreachable;
    };
    for (const DriveCase& c : {DriveCase{"no drive copy", false}, DriveCase{"drive unreachable", true}}) {
        // The pass before left a local copy, and a read would stop there without asking the drive
        // or the document.
        Preferences::instance().remove(PreferenceKeys::maritimeCvDraft(uid));
        if (c.unreachable) {
            saveDriveCv(uid, cvNamed(QStringLiteral("drive")));
            // The fault is set only after the drive copy has been saved, so the copy exists but
            // cannot be reached. The read then falls back to the document as if there were none.
            server().service().faults().failNext(cloud::FaultTarget(cloud::DriveStandin::host, "/drive/v3/"), 503, 20);
        }
        const MaritimeCvRecord record = test::taskResult(MaritimeCvStorage::read());
        server().service().faults().clear();
        EXPECT_EQ(text(record.data), text(cvNamed(QStringLiteral("document")))) << c.what;
        // Even with a drive file in existence, its version is not reported, because the data did
        // not come from it.
        EXPECT_FALSE(record.version) << c.what;
        EXPECT_EQ(localCopy(uid), QString::fromUtf8(text(cvNamed(QStringLiteral("document"))))) << c.what;
    }
}

// A read has to look again at who is signed in after each wait. Otherwise one account's CV could
// be returned to another or stored under its uid.
TEST_F(MaritimeCvStorageTest, AnAccountChangeDuringAWaitGivesAnEmptyMapAndWritesNothing)
{
    // Names the host whose answer is held back, and whether the account is signed out or replaced
    // during that wait.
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
        // Signs the owner in for each case, since the one before ended with another account.
        const QString uid = signInOwner();
        Preferences::instance().remove(PreferenceKeys::maritimeCvDraft(uid));
        // Both sides are C strings; the QByteArray makes this a comparison of the text and not of
        // two pointers.
        if (QByteArray(c.host) == cloud::DriveStandin::host)
            saveDriveCv(uid, cvNamed(QStringLiteral("drive")));
        else
            saveDocumentCv(uid, cvNamed(QStringLiteral("document")));
        // Holds back the first GET to that host. The thirty seconds are only an upper limit, as
        // releaseHeld() lets the answer go once the account has changed.
        server().service().faults().delayNext(cloud::FaultTarget(c.host, {}, "GET"), std::chrono::seconds(30));
        auto read = test::startTask(MaritimeCvStorage::read());
        // One held request proves that the read is in the middle of its wait, so the change of
        // account really falls between the question and the answer.
        ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; })) << c.what;
        if (c.signOut)
            CurrentUser::instance().setSignedOut();
        else
            CurrentUser::instance().setSignedIn(QStringLiteral("other-uid"), QStringLiteral("bob@example.com"));
        server().service().faults().releaseHeld();
        ASSERT_TRUE(test::waitUntil([&] { return read->done; })) << c.what;
        // The change of account is not an error for the caller; the read ends normally with an
        // empty record.
        ASSERT_FALSE(read->error) << c.what;
        EXPECT_TRUE(read->value->data.members().empty()) << c.what;
        EXPECT_FALSE(read->value->version) << c.what;
        // Nothing is stored under either uid, neither the one the read began with nor the one
        // signed in now.
        EXPECT_FALSE(localCopy(uid)) << c.what;
        EXPECT_FALSE(localCopy(QStringLiteral("other-uid"))) << c.what;
    }
}

// With true as its second argument, read() goes past the local copy and asks the drive. A missing
// file is then an error, where a plain read would have fallen back to another copy.
TEST_F(MaritimeCvStorageTest, ARestoreReplacesTheLocalCopyAndFailsWithoutADriveCopy)
{
    const QString uid = signInOwner();
    Preferences::instance().set(PreferenceKeys::maritimeCvDraft(uid), QStringLiteral(R"({"role":"local"})"));
    auto missing = test::startTask(MaritimeCvStorage::read(std::nullopt, true));
    ASSERT_TRUE(test::waitUntil([&] { return missing->done; }));
    EXPECT_EQ(test::errorTextOf(missing->error), QStringLiteral("Bad state: No maritime CV backup exists in Drive."));
    // The restore fails before the local copy is touched.
    EXPECT_EQ(localCopy(uid), QStringLiteral(R"({"role":"local"})"));

    const QString version = saveDriveCv(uid, cvNamed(QStringLiteral("drive")));
    const MaritimeCvRecord restored = test::taskResult(MaritimeCvStorage::read(std::nullopt, true));
    EXPECT_EQ(text(restored.data), text(cvNamed(QStringLiteral("drive"))));
    EXPECT_EQ(restored.version, version);
    // The old text is replaced as a whole and the drive's version is stored with it, so that the
    // next save can name it.
    EXPECT_EQ(localCopy(uid), QStringLiteral(R"({"role":"drive","years":"4","_driveVersion":"%1"})").arg(version));
}

namespace {

// The storage's save paths against the drive and document stand-ins.
class MaritimeCvSaveTest : public MaritimeCvStorageTest {
protected:
    // Goes through MaritimeCvForm, so the map has the shape that the editor saves. Equal roles
    // give equal bytes, which the tests of repeated saves rely on.
    static JsonValue formMap(const QString& role)
    {
        MaritimeCvForm form;
        form.role = role;
        form.languageKeys = {QStringLiteral("en"), QStringLiteral("el")};
        form.available = true;
        return form.toMap();
    }
    // The expected version is the drive version that the data is based on, or nullopt if none is
    // known.
    MaritimeCvSaveResult saveCv(const JsonValue& data, std::optional<QString> expected)
    {
        return test::taskResult(MaritimeCvStorage::save(data, std::nullopt, std::move(expected)));
    }
    // The reading side of saveDocumentCv(): the document of that uid as it is stored now.
    static DocumentSnapshot document(const QString& uid)
    {
        DocumentDatabase database;
        return test::taskResult(database.get(QStringLiteral("maritime_cv_backups/") + uid));
    }
    // The drive file's {schema, uid, data} as it is stored.
    JsonValue driveFile()
    {
        const std::vector<DriveFile> files = filesNamed(QStringLiteral("Pelorin_MaritimeCV.json"));
        // Saves must replace the one file and not add another beside it.
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? JsonValue() : JsonValue::parse(driveContent(files.front().id));
    }
    // Builds the text that a save should leave locally: the CV's own keys, then _driveVersion,
    // then _drivePending. A copy that reached the drive has no pending key at all; it is not
    // stored as false.
    static QString localText(const JsonValue& data, const QString& version, bool pending)
    {
        JsonValue local = data;
        local.insert(QStringLiteral("_driveVersion"), version);
        if (pending)
            local.insert(QStringLiteral("_drivePending"), true);
        return QString::fromUtf8(local.serialize());
    }
};

} // namespace

// Follows one successful save into all three places, then reads it back and saves it a second
// time.
TEST_F(MaritimeCvSaveTest, ASaveKeepsTheLocalCopyTheDocumentAndTheDriveFileWithoutTheLocalKeys)
{
    const QString uid = signInOwner();
    const JsonValue cv = formMap(QStringLiteral("Skipper"));
    const MaritimeCvSaveResult saved = saveCv(cv, std::nullopt);
    ASSERT_TRUE(saved.backedUp);
    ASSERT_TRUE(saved.version);
    // A conflict version is given only when the drive refused the save, so its absence belongs to
    // success.
    EXPECT_FALSE(saved.conflictVersion);
    EXPECT_EQ(localCopy(uid), localText(cv, *saved.version, false));

    const DocumentSnapshot stored = document(uid);
    ASSERT_TRUE(stored.exists);
    ASSERT_TRUE(stored.field(QStringLiteral("schemaVersion")));
    EXPECT_EQ(stored.field(QStringLiteral("schemaVersion"))->kind(), DocumentValue::Kind::Integer);
    EXPECT_EQ(stored.field(QStringLiteral("schemaVersion"))->toInt(), 1);
    ASSERT_TRUE(stored.field(QStringLiteral("updatedAt")));
    EXPECT_EQ(stored.field(QStringLiteral("updatedAt"))->kind(), DocumentValue::Kind::Timestamp);
    const DocumentValue* data = stored.field(QStringLiteral("data"));
    ASSERT_TRUE(data && data->kind() == DocumentValue::Kind::Map);
    QStringList names;
    for (const auto& [name, value] : data->fields())
        names << name;
    // Both lists of names are sorted, so this compares which keys are there and not their order. A
    // local key that slipped into the document would show up as an extra name.
    names.sort();
    QStringList expected = cv.keys();
    expected.sort();
    EXPECT_EQ(names, expected);

    const JsonValue file = driveFile();
    EXPECT_EQ(file.value(QStringLiteral("schema")), JsonValue(1));
    // The file names its owner beside the data.
    EXPECT_EQ(file.value(QStringLiteral("uid")), JsonValue(uid));
    EXPECT_EQ(file.value(QStringLiteral("data")).serialize(), cv.serialize());

    // The read gives the map byte for byte, without the local keys.
    const MaritimeCvRecord record = test::taskResult(MaritimeCvStorage::read());
    // The local copy behind this read does contain _driveVersion, so equal bytes show that the key
    // was taken out again without disturbing the rest.
    EXPECT_EQ(record.data.serialize(), cv.serialize());
    EXPECT_EQ(record.version, saved.version);

    // Saving the same content again changes no byte of the drive file's data.
    const MaritimeCvSaveResult again = saveCv(formMap(QStringLiteral("Skipper")), saved.version);
    EXPECT_TRUE(again.backedUp);
    EXPECT_EQ(driveFile().value(QStringLiteral("data")).serialize(), cv.serialize());
}

// Two reasons to stop before the first request: nobody is signed in, or the local copy cannot be
// written.
TEST_F(MaritimeCvSaveTest, ASaveThatCannotStartWritesNothing)
{
    const qsizetype requests = server().requestLog().size();
    auto unsigned_ = test::startTask(
        MaritimeCvStorage::save(formMap(QStringLiteral("Skipper")), std::nullopt, std::nullopt));
    ASSERT_TRUE(test::waitUntil([&] { return unsigned_->done; }));
    EXPECT_EQ(test::errorTextOf(unsigned_->error), QStringLiteral("Bad state: Sign in before saving your CV."));
    EXPECT_EQ(server().requestLog().size(), requests);

    // A preferences file that cannot be written: the local copy is refused and nothing is sent.
    const QString uid = signInOwner();
    // Counted again after the sign-in, so that only the refused save could raise the number.
    const qsizetype signedIn = server().requestLog().size();
    const QString file = AppPaths::preferencesFile();
    QFile::remove(file);
    // A directory now stands where the preferences file belongs, so the file cannot be written.
    // The result of the removal above needs no check of its own: mkpath fails if a file is still
    // in the way.
    ASSERT_TRUE(QDir().mkpath(file));
    auto refused = test::startTask(
        MaritimeCvStorage::save(formMap(QStringLiteral("Skipper")), std::nullopt, std::nullopt));
    ASSERT_TRUE(test::waitUntil([&] { return refused->done; }));
    EXPECT_EQ(test::errorTextOf(refused->error), QStringLiteral("Bad state: Could not save the local CV."));
    // The local copy comes first in a save. If it fails, neither the document nor the drive is
    // asked, so no other place can be ahead of the device.
    EXPECT_EQ(server().requestLog().size(), signedIn);
    EXPECT_FALSE(document(uid).exists);
}

// Whether the drive is down or has moved on, the form is kept locally as pending and in the
// document, and the version it was based on stays. Only a conflict also reports the drive's own
// version.
TEST_F(MaritimeCvSaveTest, ADriveFaultOrConflictLeavesTheFormPendingLocallyAndInTheDocument)
{
    const QString uid = signInOwner();
    const QString first = saveCv(formMap(QStringLiteral("First")), std::nullopt).version.value_or(QString());
    ASSERT_FALSE(first.isEmpty());

    // Every drive call fails: only the type of the error reaches the line.
    server().service().faults().failNext(cloud::FaultTarget(cloud::DriveStandin::host), 503, 50);
    test::DebugCapture log;
    const JsonValue offline = formMap(QStringLiteral("Offline"));
    // The save does not throw when the drive fails; the caller learns of it from backedUp.
    const MaritimeCvSaveResult failed = saveCv(offline, first);
    server().service().faults().clear();
    EXPECT_FALSE(failed.backedUp);
    EXPECT_FALSE(failed.conflictVersion);
    // The version handed in comes back unchanged, because the drive copy under it was not
    // replaced.
    EXPECT_EQ(failed.version, first);
    EXPECT_EQ(localCopy(uid), localText(offline, first, true));
    // The role is the first field of the stored map, so "Offline" here shows that the document
    // already has the new form although the drive does not.
    EXPECT_EQ(document(uid).field(QStringLiteral("data"))->fields().front().second.toString(),
              QStringLiteral("Offline"));
    const QStringList driveLines = log.lines().filter(QStringLiteral("Maritime CV Drive save failed"));
    ASSERT_EQ(driveLines.size(), 1);
    // The brackets may hold a single word only. An error text with spaces, slashes or dots would
    // not match, so no details of the request can get into the line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Maritime CV Drive save failed \(\w+\)\.$)"))
                    .match(driveLines.front())
                    .hasMatch())
        << driveLines.front().toStdString();

    // Another device moved the drive copy on: a conflict, the same pending local copy.
    const QString moved = saveDriveCv(uid, cvNamed(QStringLiteral("elsewhere")), first);
    const JsonValue mine = formMap(QStringLiteral("Mine"));
    const MaritimeCvSaveResult conflict = saveCv(mine, first);
    EXPECT_FALSE(conflict.backedUp);
    // This is the drive's present version, which a caller needs in order to overwrite that copy on
    // purpose.
    EXPECT_EQ(conflict.conflictVersion, moved);
    EXPECT_EQ(conflict.version, first);
    EXPECT_EQ(localCopy(uid), localText(mine, first, true));
    // The refused save leaves the other device's content on the drive.
    EXPECT_EQ(driveFile().value(QStringLiteral("data")).serialize(), cvNamed(QStringLiteral("elsewhere")).serialize());
    // Saved again on the conflict's version, the form overwrites the drive copy.
    const MaritimeCvSaveResult overwritten = saveCv(mine, conflict.conflictVersion);
    EXPECT_TRUE(overwritten.backedUp);
    EXPECT_EQ(driveFile().value(QStringLiteral("data")).serialize(), mine.serialize());
}

// With no version to name, a save against an existing file would normally be a conflict. Here the
// content is the same, so there is nothing to ask the user, and the save counts as done.
TEST_F(MaritimeCvSaveTest, TheSameContentFromADeviceThatNeverSawTheVersionIsBackedUpAtTheDrivesVersion)
{
    const QString uid = signInOwner();
    const QString version = saveCv(formMap(QStringLiteral("Skipper")), std::nullopt).version.value_or(QString());
    moveToFreshDataFolder(QStringLiteral("device 2"));
    const MaritimeCvSaveResult same = saveCv(formMap(QStringLiteral("Skipper")), std::nullopt);
    EXPECT_TRUE(same.backedUp);
    // The device takes over the version the drive already had, and its local copy is not marked as
    // pending.
    EXPECT_EQ(same.version, version);
    EXPECT_EQ(localCopy(uid), localText(formMap(QStringLiteral("Skipper")), version, false));
}

// The file exists, so the restore succeeds where a missing file would be an error, but its map is
// empty. Content on the device must not be replaced by nothing.
TEST_F(MaritimeCvSaveTest, ARestoreOfAnEmptyDriveMapLeavesALocalCopyWithContent)
{
    const QString uid = signInOwner();
    saveDriveCv(uid, JsonValue::object());
    // The null version is there on purpose: the stored text has to come through the restore byte
    // for byte, including this key.
    Preferences::instance().set(PreferenceKeys::maritimeCvDraft(uid),
                                QStringLiteral(R"({"role":"local","_driveVersion":null})"));
    const MaritimeCvRecord restored = test::taskResult(MaritimeCvStorage::read(std::nullopt, true));
    EXPECT_TRUE(restored.data.members().empty());
    EXPECT_EQ(localCopy(uid), QStringLiteral(R"({"role":"local","_driveVersion":null})"));
    // And the community still reads the local CV.
    EXPECT_EQ(text(test::taskResult(ListingCvFill::readSavedCv())), QByteArray(R"({"role":"local"})"));
}

// Writes straight to the database and past MaritimeCvStorage, so the refusal has to come from the
// document server's own rule about the account.
TEST_F(MaritimeCvSaveTest, TheDocumentOfOneAccountRefusesAnotherAccountsToken)
{
    const QString owner = signInOwner();
    signIn(QStringLiteral("bob@example.com"));
    DocumentDatabase database;
    auto writing = test::startTask(
        database.set(QStringLiteral("maritime_cv_backups/") + owner,
                     {{QStringLiteral("schemaVersion"), DocumentValue(1)},
                      {QStringLiteral("data"), DocumentValue::fromJson(cvNamed(QStringLiteral("forged")))},
                      {QStringLiteral("updatedAt"), DocumentValue::serverTimestamp()}}));
    ASSERT_TRUE(test::waitUntil([&] { return writing->done; }));
    EXPECT_TRUE(writing->error);
    // The write was answered with 403; it did not fail on the way or before it was sent.
    EXPECT_TRUE(server().requestLog().last().endsWith(QStringLiteral(" 403")))
        << server().requestLog().last().toStdString();
    // The owner signs in again before the document is read, because the other account is no proper
    // reader for it.
    signInOwner();
    EXPECT_FALSE(document(owner).exists);
}

// The account changes while a save waits for the document database. The drive step comes after
// that wait and would run with the new account's access, so the save must stop before it.
TEST_F(MaritimeCvSaveTest, AnAccountChangedDuringTheDocumentWriteGetsNothingOnItsDrive)
{
    const QString uid = signInOwner();
    // No method is named, so the first request to the document database is the one held, whatever
    // its kind.
    server().service().faults().delayNext(cloud::FaultTarget(cloud::FirestoreStandin::host), std::chrono::seconds(30));
    auto saving = test::startTask(
        MaritimeCvStorage::save(formMap(QStringLiteral("Skipper")), std::nullopt, std::nullopt));
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    CurrentUser::instance().setSignedIn(QStringLiteral("other-uid"), QStringLiteral("bob@example.com"));
    // Uploads go to a path of their own, so both are counted. The number is taken while the save
    // is still held, before it could have begun its drive step.
    const qsizetype before = server().requestLog().filter(QStringLiteral("/drive/")).size()
        + server().requestLog().filter(QStringLiteral("/upload/")).size();
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return saving->done; }));
    // As with a failed drive, the save ends without an error and reports that the CV was not
    // backed up.
    ASSERT_FALSE(saving->error);
    EXPECT_FALSE(saving->value->backedUp);
    EXPECT_EQ(server().requestLog().filter(QStringLiteral("/drive/")).size()
                  + server().requestLog().filter(QStringLiteral("/upload/")).size(),
              before)
        << "no drive request under the account signed in now";
    // The local copy stays the owner's, pending; the new account has none.
    EXPECT_FALSE(localCopy(QStringLiteral("other-uid")));
    // The owner signs in again so that it is the owner's drive that is searched for a CV file.
    signInOwner();
    EXPECT_TRUE(filesNamed(QStringLiteral("Pelorin_MaritimeCV.json")).empty());
    EXPECT_TRUE(localCopy(uid));
    // The raw text is searched, which shows that the owner's device still knows this copy has not
    // reached the drive.
    EXPECT_TRUE(localCopy(uid)->contains(QStringLiteral("\"_drivePending\":true")));
}
