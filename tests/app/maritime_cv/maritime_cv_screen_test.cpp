/*
 * Drives the maritime CV editor as a user would, through its route, fields, buttons and dialogs,
 * and then checks what was left in the local preferences, the drive file and the account's
 * document. A test signs in first, since the local copy and the document are both keyed by uid,
 * then opens the page and waits for its loading to end. Saves and restores are judged by the
 * message in the transient bar, so that bar is emptied before each such press. Faults, account
 * changes and a second data folder supply the cases in which the copies disagree.
 */
#include "app/account/current_user.h"
#include "app/account/document_database.h"
#include "app/account/private_snapshot_files.h"
#include "app/account/web_auth_token_store.h"
#include "app/community/community_routes.h"
#include "app/core/language_controller.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/texts.h"
#include "app/crew/crew_access_service.h"
#include "app/maritime_cv/maritime_cv_screen.h"
#include "app/maritime_cv/maritime_cv_storage.h"
#include "app/maritime_cv/maritime_identity_screen.h"
#include "app/ui/dialogs.h"
#include "app/ui/field_message.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/transient_bar.h"
#include "cloud/standins/drive_standin.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/community/community_pages.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace pelorin;

namespace {

// Builds a JSON object from key and value pairs, inserting them in the order written. The keys are
// read as UTF-8.
JsonValue cvScreenObject(std::initializer_list<std::pair<const char*, JsonValue>> members)
{
    JsonValue value = JsonValue::object();
    for (const auto& [key, item] : members)
        value.insert(QString::fromUtf8(key), item);
    return value;
}

// The CV editor opened by its route over a plain root page, against pelorin-cloud's drive,
// document database and crew function, with the owner signed in through the OAuth stand-in.
class MaritimeCvScreenTest : public test::ScreenTest<test::DriveBackupFixture> {
protected:
    // The root page is put up after the base set-up, because every test pushes its screens on top
    // of it.
    void SetUp() override
    {
        ScreenTest::SetUp();
        test::showCommunityRoot();
    }
    // Undoes SetUp in reverse: the pushed pages and the remaining screens go before the base class
    // ends its own part.
    void TearDown() override
    {
        RootNavigator::instance().popUntilRoot();
        closeScreens();
        test::resetCommunityPages();
        ScreenTest::TearDown();
    }

    // Gives the uid that the local draft key and the document path are built from. It also serves
    // to switch back to the owner after another account has been used.
    QString signInOwner() { return signIn(kOwner).user->uid; }

    // Pushes the editor and waits for two results that arrive separately: the CV itself and the
    // crew assignments. A failed crew listing leaves assignments() unset, so this wait would run
    // out; a test of that case has to push the route itself.
    MaritimeCvScreen* open(bool availabilityOnly = false)
    {
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMaritimeCv),
                                            MaritimeCvArguments{availabilityOnly}.toMap());
        auto* screen = qobject_cast<MaritimeCvScreen*>(RootNavigator::instance().currentPage());
        EXPECT_TRUE(screen);
        EXPECT_TRUE(test::waitUntil([&] { return screen && !screen->isLoading() && screen->assignments(); }));
        // Lets events that were queued by the end of the loading run before the caller looks at
        // the widgets.
        QCoreApplication::processEvents();
        return screen;
    }
    // Pops the top page, whichever it is, and then runs the deferred deletes, so that the page is
    // gone before the test goes on.
    void close()
    {
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
    // Looks through the whole widget tree below the given widget by object name. The EXPECT puts
    // the name into the failure text but does not end the test.
    template <typename T> static T* child(QWidget* screen, const QString& name)
    {
        T* widget = screen->findChild<T*>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    // Types into the field of that key, whether it is a single-line or a multi-line one. Selecting
    // everything first makes the keys replace the old text; an empty text sends no keys and so
    // leaves the field as it was.
    static void type(MaritimeCvScreen* screen, const char* key, const QString& text)
    {
        const QString name = QStringLiteral("cvField_") + QLatin1String(key);
        if (auto* line = screen->findChild<QLineEdit*>(name)) {
            line->selectAll();
            // Real key events go through the widget's own input handling, as typing by a user
            // does, which setting the text directly would bypass.
            QTest::keyClicks(line, text);
            return;
        }
        auto* box = child<QPlainTextEdit>(screen, name);
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Reads a field back by the same name rule as type(), trying the single-line widget first and
    // then the multi-line one.
    static QString shown(MaritimeCvScreen* screen, const char* key)
    {
        const QString name = QStringLiteral("cvField_") + QLatin1String(key);
        if (auto* line = screen->findChild<QLineEdit*>(name))
            return line->text();
        return child<QPlainTextEdit>(screen, name)->toPlainText();
    }
    // Takes down the bar on display. Without this, a wait for a text that an earlier step already
    // showed would succeed at once.
    static void clearMessage()
    {
        if (TransientBar* bar = TransientBar::find(&RootNavigator::instance()))
            bar->dismiss();
    }
    // Waits for the bar to carry exactly this text; part of a message is not enough.
    static bool messageShown(const QString& message)
    {
        return test::waitUntil([&] { return TransientBar::visibleText(&RootNavigator::instance()) == message; });
    }
    // Presses "Save CV" and waits for the save to end with its message.
    static bool saveShows(MaritimeCvScreen* screen, const QString& message)
    {
        // Two saves in a row often expect the same words, so the old message must go before the
        // press.
        clearMessage();
        child<QPushButton>(screen, QStringLiteral("cvSaveButton"))->click();
        // The message and the end of the save are waited for separately, because a caller that
        // goes on to press the button again needs isSaving() to be false. If the message never
        // comes, the second wait is skipped.
        return messageShown(message) && test::waitUntil([&] { return !screen->isSaving(); });
    }
    // Presses the restore button with the confirmation accepted and waits for both the message and
    // the end of the loading.
    static bool restoreShows(MaritimeCvScreen* screen, const QString& message)
    {
        clearMessage();
        // The answer has to be queued before the click, as the click is what raises the question.
        Dialogs::answerNextConfirmForTesting(true);
        child<QPushButton>(screen, QStringLiteral("cvRestoreButton"))->click();
        return messageShown(message) && test::waitUntil([&] { return !screen->isLoading(); });
    }
    // Takes the CV out of the "data" member of the drive file. It gives a default value unless
    // exactly one file of that name exists, so a second file made by mistake would fail the
    // comparisons too.
    JsonValue driveCv()
    {
        const std::vector<DriveFile> files = filesNamed(QStringLiteral("Pelorin_MaritimeCV.json"));
        return files.size() == 1 ? JsonValue::parse(driveContent(files.front().id)).value(QStringLiteral("data"))
                                 : JsonValue();
    }
    // Writes the drive copy without going through the screen, as another device would, and answers
    // the new version. The expected version is the one the writer believes the drive holds; leave
    // it out for a first save.
    QString saveDriveCv(const QString& uid, const JsonValue& cv, std::optional<QString> expected = std::nullopt)
    {
        return test::taskResult(
            PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, cv, kOwner, std::move(expected), uid));
    }
    // The account's local copy, parsed, with the local keys _driveVersion and _drivePending still
    // in it. The reload comes first so that the get sees the stored preferences as they are now.
    static JsonValue localCv(const QString& uid)
    {
        Preferences::instance().reload();
        return JsonValue::parse(
            Preferences::instance().get(PreferenceKeys::maritimeCvDraft(uid)).value_or(QString()).toUtf8());
    }
    // Reads the account's document under whoever is signed in at that moment.
    static DocumentSnapshot document(const QString& uid)
    {
        DocumentDatabase database;
        return test::taskResult(database.get(QStringLiteral("maritime_cv_backups/") + uid));
    }
    // Counts the commits answered with 200 since the server's log began. A refused commit does not
    // match, so the number stands for writes that really happened.
    int documentWrites() const
    {
        // A write with a server time goes through a commit.
        return int(server()
                       .requestLog()
                       .filter(QRegularExpression(QStringLiteral("^POST /firestore.*documents:commit 200$")))
                       .size());
    }
    // Calls the crew function as the account signed in now, which is why joinCrewOf() has to order
    // its sign-ins around these calls.
    JsonValue crew(const QString& op, JsonValue arguments = JsonValue::object())
    {
        return test::taskResult(CrewAccessService::instance().call(op, std::move(arguments)));
    }
    // Another owner's workspace with the CV's owner on its crew under that title.
    void joinCrewOf(const char* boat, const char* crewTitle)
    {
        // The account changes twice in here: the skipper makes the boat and the invitation, then
        // the CV's owner accepts it. The owner is signed in again when the method returns, and the
        // caller relies on that.
        signIn(QStringLiteral("skipper@example.com"));
        // The boat's name doubles as the request id, so boats made in one test need different
        // names. The answered id ties the invitation to this boat.
        const QString id = crew(QStringLiteral("createBoat"), cvScreenObject({{"requestId", boat}, {"name", boat}}))
                               .value(QStringLiteral("id"))
                               .toString();
        crew(QStringLiteral("invite"),
             cvScreenObject({{"boatId", id}, {"email", kOwner}, {"role", "crew"}, {"crewTitle", crewTitle}}));
        signInOwner();
        // Takes the first invitation in the list, which is the right one as long as the owner has
        // no other one waiting.
        const JsonValue invites = crew(QStringLiteral("listInvites")).value(QStringLiteral("invites"));
        crew(QStringLiteral("acceptInvite"),
             cvScreenObject({{"inviteId", invites.items().front().value(QStringLiteral("id"))}}));
    }
    // Aims a fault at the crew function alone, so that the drive and the document database go on
    // answering.
    cloud::FaultTarget crewFunction() const { return {server().functionsHost().toStdString(), "/crewAccess"}; }
};

} // namespace

// Runs two data folders under one account. The first page stays open beneath the second, so it
// keeps its form and the version it was based on while the drive copy moves on.
TEST_F(MaritimeCvScreenTest, TwoDevicesShareTheCvAndTheLaterSaveAsksWhichCopyTheDriveKeeps)
{
    const QString uid = signInOwner();
    moveToFreshDataFolder(QStringLiteral("device 1"));
    MaritimeCvScreen* first = open();
    type(first, "summary", QStringLiteral("Ten seasons in the Cyclades"));
    type(first, "years", QStringLiteral("10"));
    child<QCheckBox>(first, QStringLiteral("cvFreelance"))->click();
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it by hand after choosing the entry.
    auto* area = child<QComboBox>(first, QStringLiteral("cvArea"));
    area->setCurrentIndex(area->findData(QStringLiteral("paros")));
    emit area->activated(area->currentIndex());
    // A second press while the first save runs does nothing.
    child<QPushButton>(first, QStringLiteral("cvSaveButton"))->click();
    // The save has begun by the time click() returns, so this needs no wait.
    ASSERT_TRUE(first->isSaving());
    EXPECT_FALSE(child<QPushButton>(first, QStringLiteral("cvSaveButton"))->isEnabled());
    // Calls save() directly, past the disabled button, so the guard inside save() is what has to
    // hold here.
    first->save();
    ASSERT_TRUE(messageShown(QStringLiteral("CV saved to Google Drive.")));
    ASSERT_TRUE(test::waitUntil([&] { return !first->isSaving(); }));
    // Exactly one commit shows that the second call did not start a save of its own.
    EXPECT_EQ(documentWrites(), 1);
    const DocumentSnapshot mirrored = document(uid);
    ASSERT_TRUE(mirrored.field(QStringLiteral("schemaVersion")) && mirrored.field(QStringLiteral("updatedAt")));
    EXPECT_EQ(mirrored.field(QStringLiteral("schemaVersion"))->toInt(), 1);
    // The kind shows that the server time was turned into a real timestamp in the stored document.
    EXPECT_EQ(mirrored.field(QStringLiteral("updatedAt"))->kind(), DocumentValue::Kind::Timestamp);
    // The version this form is based on. It is compared twice below: unchanged after "Keep both
    // copies", different after "Update Drive".
    const std::optional<QString> firstVersion = first->expectedVersion();
    ASSERT_TRUE(firstVersion);

    // Device 2 starts with nothing of its own and shows device 1's CV.
    moveToFreshDataFolder(QStringLiteral("device 2"));
    MaritimeCvScreen* second = open();
    // Text, choice and check box are looked at separately, since each kind of widget is filled in
    // its own way.
    EXPECT_EQ(shown(second, "summary"), QStringLiteral("Ten seasons in the Cyclades"));
    EXPECT_EQ(child<QComboBox>(second, QStringLiteral("cvArea"))->currentData(), QStringLiteral("paros"));
    EXPECT_TRUE(child<QCheckBox>(second, QStringLiteral("cvFreelance"))->isChecked());
    type(second, "summary", QStringLiteral("Edited on device 2"));
    ASSERT_TRUE(saveShows(second, QStringLiteral("CV saved to Google Drive.")));
    // Kept as bytes, so that the comparison after the refused overwrite catches a change in the
    // order of the keys as well as in the values.
    const QByteArray secondCopy = driveCv().serialize();
    close();

    // Back on device 1, whose form was based on the first version.
    moveToFreshDataFolder(QStringLiteral("device 1"));
    // The first page was not reloaded, so its save still names the first version while the drive
    // already holds the one from device 2. That mismatch is what brings up the question.
    type(first, "summary", QStringLiteral("Edited on device 1"));
    // The number is the position in the options checked below: 0 is "Keep both copies" and 1 is
    // "Update Drive".
    Dialogs::answerNextChoiceForTesting(0);
    ASSERT_TRUE(saveShows(first, QStringLiteral("Saved on this device. The Drive update did not complete.")));
    const DialogRequest asked = Dialogs::requestsForTesting().last();
    EXPECT_EQ(asked.title, QStringLiteral("A Drive copy already exists"));
    EXPECT_EQ(asked.message,
              QStringLiteral("This form differs from the Drive copy. Update Drive with the details from this form?"));
    EXPECT_EQ(asked.options, QStringList({QStringLiteral("Keep both copies"), QStringLiteral("Update Drive")}));
    // Keeping both leaves the drive's bytes alone and the form's version where it was, so the next
    // save meets the same conflict. The local copy is marked as pending in the meantime.
    EXPECT_EQ(driveCv().serialize(), secondCopy);
    EXPECT_EQ(first->expectedVersion(), firstVersion);
    EXPECT_EQ(localCv(uid).value(QStringLiteral("_drivePending")), JsonValue(true));

    // The same conflict again, and this time the form goes to the drive.
    Dialogs::answerNextChoiceForTesting(1);
    ASSERT_TRUE(saveShows(first, QStringLiteral("CV saved to Google Drive.")));
    EXPECT_EQ(driveCv().value(QStringLiteral("summary")), JsonValue("Edited on device 1"));
    // The drive gets the form's map and nothing else; the local keys stay on the device.
    EXPECT_EQ(driveCv().serialize(), first->form().toMap().serialize());
    // After the overwrite the page goes on from the drive's new version, so a further save from
    // here would not conflict with its own work.
    EXPECT_NE(first->expectedVersion(), firstVersion);
    EXPECT_FALSE(localCv(uid).contains(QStringLiteral("_drivePending")));
    EXPECT_FALSE(driveCv().contains(QStringLiteral("_driveVersion")));
}

// Two reasons why the drive cannot be used, one after the other: a server that fails, and a token
// that belongs to another e-mail. The local copy has to be written in both cases.
TEST_F(MaritimeCvScreenTest, WithoutTheDriveTheFormIsKeptOnTheDeviceAndInTheDocument)
{
    const QString uid = signInOwner();
    MaritimeCvScreen* screen = open();
    type(screen, "contact", QStringLiteral("ann@boats.example"));
    // Fifty failures are meant to outlast the requests of one save, including repeated ones.
    // clear() then drops those that were not used up.
    server().service().faults().failNext(cloud::FaultTarget(cloud::DriveStandin::host), 503, 50);
    ASSERT_TRUE(saveShows(screen, QStringLiteral("Saved on this device. The Drive update did not complete.")));
    server().service().faults().clear();
    EXPECT_EQ(localCv(uid).value(QStringLiteral("contact")), JsonValue("ann@boats.example"));
    EXPECT_EQ(localCv(uid).value(QStringLiteral("_drivePending")), JsonValue(true));
    const DocumentSnapshot stored = document(uid);
    const DocumentValue* data = stored.field(QStringLiteral("data"));
    ASSERT_TRUE(data);
    // The stored data is walked field by field until the contact turns up with the typed value, so
    // its position in the map does not matter.
    bool mirrored = false;
    for (const auto& [name, value] : data->fields())
        mirrored = mirrored
            || (name == QLatin1String("contact") && value.toString() == QLatin1String("ann@boats.example"));
    EXPECT_TRUE(mirrored);

    // A browser token of another e-mail: the device keeps it, and a restore cannot start.
    WebAuthTokenStore::instance().setEmail(QStringLiteral("other@example.com"));
    type(screen, "contact", QStringLiteral("second try"));
    ASSERT_TRUE(saveShows(screen, QStringLiteral("Saved on this device. The Drive update did not complete.")));
    EXPECT_EQ(localCv(uid).value(QStringLiteral("contact")), JsonValue("second try"));
    // A restore that is refused access ends with a different message from one that finds no
    // backup, and the text in the form stays.
    ASSERT_TRUE(restoreShows(screen, QStringLiteral("Google Drive access is unavailable.")));
    EXPECT_EQ(shown(screen, "contact"), QStringLiteral("second try"));
    WebAuthTokenStore::instance().setEmail(kOwner);
    // No CV file exists, so neither of the two saves left anything on the drive.
    EXPECT_TRUE(filesNamed(QStringLiteral("Pelorin_MaritimeCV.json")).empty());
}

// Goes through the outcomes of a restore in turn: cancelled, no file, a file with an empty map,
// and a file with content. Only the last may change the form.
TEST_F(MaritimeCvScreenTest, ARestoreReplacesTheFormOnlyWithADriveCopyThatHoldsSomething)
{
    const QString uid = signInOwner();
    // The draft is stored before the page opens, so the form starts from "Local" without needing a
    // drive copy.
    Preferences::instance().set(PreferenceKeys::maritimeCvDraft(uid),
                                QStringLiteral(R"({"role":"Drone pilot","summary":"Local"})"));
    MaritimeCvScreen* screen = open();
    ASSERT_EQ(shown(screen, "summary"), QStringLiteral("Local"));

    // Cancelled: nothing is read.
    const qsizetype requests = server().requestLog().size();
    Dialogs::answerNextConfirmForTesting(false);
    child<QPushButton>(screen, QStringLiteral("cvRestoreButton"))->click();
    // Gives work queued by the click a chance to run; otherwise the unchanged count below could
    // merely mean that the request had not been sent yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(Dialogs::requestsForTesting().last().title, QStringLiteral("Restore CV"));
    EXPECT_EQ(server().requestLog().size(), requests);

    ASSERT_TRUE(restoreShows(screen, QStringLiteral("No available backup was found, or Drive access is unavailable.")));
    EXPECT_EQ(shown(screen, "summary"), QStringLiteral("Local"));

    // An empty drive map: the success message, the form and the local copy as they were.
    const QString empty = saveDriveCv(uid, JsonValue::object());
    ASSERT_TRUE(restoreShows(screen, QStringLiteral("CV restored from Google Drive.")));
    EXPECT_EQ(shown(screen, "summary"), QStringLiteral("Local"));
    EXPECT_EQ(localCv(uid).value(QStringLiteral("summary")), JsonValue("Local"));

    // This copy has a role and no crewTitle. The form recognises "CAPTAIN" in spite of its
    // capitals and comes up with the title key "captain".
    const JsonValue drive = cvScreenObject({{"role", "CAPTAIN"}, {"summary", "From the drive"}});
    const QString version = saveDriveCv(uid, drive, empty);
    ASSERT_TRUE(restoreShows(screen, QStringLiteral("CV restored from Google Drive.")));
    EXPECT_EQ(shown(screen, "summary"), QStringLiteral("From the drive"));
    EXPECT_EQ(screen->form().crewTitle, QStringLiteral("captain"));
    // The page takes over the restored copy's version, so that its next save builds on it.
    EXPECT_EQ(screen->expectedVersion(), version);
    EXPECT_EQ(localCv(uid).value(QStringLiteral("summary")), JsonValue("From the drive"));
}

// The role section has three states: assignments unknown, known to be none, and at least one. An
// unset assignments() means unknown, which is not the same as an empty list.
TEST_F(MaritimeCvScreenTest, TheProfessionalRoleFollowsTheCrewWorkspaces)
{
    const QString uid = signInOwner();
    Preferences::instance().set(PreferenceKeys::maritimeCvDraft(uid),
                                QStringLiteral(R"({"crewTitle":"other","role":"Drone pilot"})"));

    // The listing failed: still checking, and no way to set the role.
    server().service().faults().failNext(crewFunction(), 500, 1);
    // Pushed by hand, because open() waits for assignments that never arrive in this case.
    RootNavigator::instance().pushNamed(QLatin1String(routes::kMaritimeCv));
    auto* failed = qobject_cast<MaritimeCvScreen*>(RootNavigator::instance().currentPage());
    // Waits for the failed answer to be logged as well. Without that, an unset assignments() could
    // simply mean that the call was still on its way.
    ASSERT_TRUE(test::waitUntil([&] {
        return !failed->isLoading() && server().requestLog().filter(QStringLiteral("/crewAccess 500")).size() == 1;
    }));
    QCoreApplication::processEvents();
    // With the assignments unknown, neither the title choice nor the custom role may exist, so the
    // user cannot set a role that a crew workspace might decide.
    EXPECT_FALSE(failed->assignments());
    EXPECT_EQ(child<QLabel>(failed, QStringLiteral("cvCrewTitleChecking"))->text(),
              QStringLiteral("Checking crew assignment…"));
    EXPECT_FALSE(failed->findChild<QComboBox*>(QStringLiteral("cvCrewTitleChoice")));
    EXPECT_FALSE(failed->findChild<QWidget*>(QStringLiteral("cvCustomRole")));
    close();

    // No workspace: the 30 titles; a listed title hides the custom role but keeps its text.
    MaritimeCvScreen* free = open();
    auto* titles = child<QComboBox>(free, QStringLiteral("cvCrewTitleChoice"));
    // The count pins the size of the title list and has to change together with it.
    EXPECT_EQ(titles->count(), 30);
    EXPECT_EQ(titles->currentData(), QStringLiteral("other"));
    // Visible because the stored title is "other", the one for which the user writes a role of
    // their own.
    EXPECT_TRUE(child<QWidget>(free, QStringLiteral("cvCustomRole"))->isVisible());
    titles->setCurrentIndex(titles->findData(QStringLiteral("captain")));
    // As with the area, the choice is announced by hand, since setCurrentIndex alone does not
    // count as the user's.
    emit titles->activated(titles->currentIndex());
    EXPECT_FALSE(child<QWidget>(free, QStringLiteral("cvCustomRole"))->isVisible());
    ASSERT_TRUE(saveShows(free, QStringLiteral("CV saved to Google Drive.")));
    EXPECT_EQ(localCv(uid).value(QStringLiteral("crewTitle")), JsonValue("captain"));
    // The hidden role is still written, so the text is there again if the user goes back to
    // "other".
    EXPECT_EQ(localCv(uid).value(QStringLiteral("role")), JsonValue("Drone pilot"));
    // The draft is rewritten by hand below, and it must carry this version. Without it the next
    // save would come with different content and no version against an existing drive copy, and
    // end in a conflict.
    const QString saved = free->expectedVersion().value_or(QString());
    close();

    // Crew of another owner's boat: a locked row, and the save keeps what was loaded.
    Preferences::instance().set(
        PreferenceKeys::maritimeCvDraft(uid),
        QStringLiteral(R"({"crewTitle":"other","role":"Drone pilot","_driveVersion":"%1"})").arg(saved));
    joinCrewOf("Meltemi", "deckhand");
    MaritimeCvScreen* crewed = open();
    ASSERT_EQ(crewed->assignments()->size(), 1u);
    // The row for the first assignment, numbered from 0.
    auto* row = child<QWidget>(crewed, QStringLiteral("cvLockedTitle_0"));
    QStringList texts;
    // Labels without text are left out, so only the wording of the row is compared: the boat, then
    // the title as shown to the user rather than its key.
    for (QLabel* label : row->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("Meltemi"), QStringLiteral("Deckhand")}));
    EXPECT_FALSE(crewed->findChild<QComboBox*>(QStringLiteral("cvCrewTitleChoice")));
    EXPECT_FALSE(crewed->findChild<QWidget*>(QStringLiteral("cvCustomRole")));
    type(crewed, "years", QStringLiteral("3"));
    ASSERT_TRUE(saveShows(crewed, QStringLiteral("CV saved to Google Drive.")));
    // The workspace's title "deckhand" is only displayed. The saved map keeps the loaded "other"
    // and "Drone pilot", while the edited years do change.
    EXPECT_EQ(localCv(uid).value(QStringLiteral("crewTitle")), JsonValue("other"));
    EXPECT_EQ(localCv(uid).value(QStringLiteral("role")), JsonValue("Drone pilot"));
    EXPECT_EQ(localCv(uid).value(QStringLiteral("years")), JsonValue("3"));
}

// The dialog has no separate step for applying choices: each change reaches the form, the button's
// count and the chips while it is still open.
TEST_F(MaritimeCvScreenTest, TheSelectionDialogChangesThePageAtOnceAndRefusesADuplicateEntry)
{
    signInOwner();
    MaritimeCvScreen* screen = open();
    auto* button = child<QPushButton>(screen, QStringLiteral("cvSelectOptions_languages"));
    EXPECT_EQ(button->text(), QStringLiteral("Select options (0)"));
    // The chip area exists from the start but stays hidden while nothing is chosen.
    EXPECT_FALSE(child<QWidget>(screen, QStringLiteral("cvChips_languages"))->isVisible());

    button->click();
    // The dialog is an overlay within the page, so it can be found from the screen as soon as
    // click() returns.
    ModalOverlay* overlay = ModalOverlay::topmost(screen);
    ASSERT_TRUE(overlay);
    QWidget* dialog = overlay->content();
    EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("cvSelectionTitle"))->text(), QStringLiteral("Languages"));
    EXPECT_EQ(child<QScrollArea>(dialog, QStringLiteral("cvSelectionList"))->size(), QSize(440, 360));
    child<QCheckBox>(dialog, QStringLiteral("cvOption_fr"))->click();
    child<QCheckBox>(dialog, QStringLiteral("cvOption_el"))->click();
    // Read from the page's button while the dialog is still open: two boxes checked, so two
    // counted.
    EXPECT_EQ(button->text(), QStringLiteral("Select options (2)"));
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("cvChip_languages_el")));

    // One press and one typed name. The entries are the full list expected afterwards; an empty
    // message means that no message is looked for.
    struct EntryStep {
        const char* what;
        const char* press;
        QString typed;
        QStringList entries;
        QString message;
    };
    // The steps build on each other, so their order matters. The spaces around "Sign language" are
    // trimmed, the same words in capitals are refused, entry 0 may change its own case because it
    // is not compared with itself, and 130 letters are cut to 100 as a second entry.
    const EntryStep steps[] = {
        {"added", "cvEntryAdd", QStringLiteral("  Sign language "), {QStringLiteral("Sign language")}, QString()},
        {"a duplicate in another case",
         "cvEntryAdd",
         QStringLiteral("SIGN LANGUAGE"),
         {QStringLiteral("Sign language")},
         QStringLiteral("Entry already exists.")},
        {"an edit of the case only",
         "cvEntryEdit_0",
         QStringLiteral("Sign Language"),
         {QStringLiteral("Sign Language")},
         QString()},
        {"cut at 100 characters",
         "cvEntryAdd",
         QString(130, QLatin1Char('y')),
         {QStringLiteral("Sign Language"), QString(100, QLatin1Char('y'))},
         QString()},
    };
    for (const EntryStep& step : steps) {
        clearMessage();
        // Clears away widgets waiting to be deleted from the step before, so that the lookup by
        // name cannot find an old entry button.
        test::runDeferredDeletes();
        child<QPushButton>(dialog, QLatin1String(step.press))->click();
        ModalOverlay* entry = ModalOverlay::topmost(screen);
        // The entry dialog must lie above the selection dialog. If it had not opened, topmost()
        // would still give the selection dialog.
        ASSERT_TRUE(entry && entry != overlay) << step.what;
        auto* name = child<QLineEdit>(entry->content(), QStringLiteral("cvEntryName"));
        name->selectAll();
        QTest::keyClicks(name, step.typed);
        child<QPushButton>(entry->content(), QStringLiteral("cvEntrySave"))->click();
        QCoreApplication::processEvents();
        // Checked for the refused duplicate too, where the list has to stay as the step before
        // left it.
        EXPECT_EQ(screen->form().customLanguages, step.entries) << step.what;
        if (!step.message.isEmpty()) {
            EXPECT_TRUE(messageShown(step.message)) << step.what;
        }
    }
    // Two listed languages and two entries of the user's own make four: both sorts are counted
    // together.
    EXPECT_EQ(button->text(), QStringLiteral("Select options (4)"));
    test::runDeferredDeletes();
    child<QPushButton>(dialog, QStringLiteral("cvEntryDelete_0"))->click();
    // Deleting entry 0 removes "Sign Language" and leaves the long name as the only one.
    EXPECT_EQ(screen->form().customLanguages, QStringList{QString(100, QLatin1Char('y'))});
    // A chip's removal shows in the open dialog too.
    test::runDeferredDeletes();
    // French is taken away on the page and not in the dialog; the check box and the form's keys
    // both have to follow, leaving Greek.
    child<QToolButton>(screen, QStringLiteral("cvChip_languages_fr_remove"))->click();
    EXPECT_FALSE(child<QCheckBox>(dialog, QStringLiteral("cvOption_fr"))->isChecked());
    EXPECT_EQ(screen->form().languageKeys, std::set<QString>{QStringLiteral("el")});
    child<QPushButton>(dialog, QStringLiteral("cvSelectionDone"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ModalOverlay::topmost(screen));
}

// Covers the way to the identity page and back, and the argument that opens the editor for
// availability.
TEST_F(MaritimeCvScreenTest, TheIdentityButtonOpensTheIdentityScreenAndBothTitlesShow)
{
    signInOwner();
    MaritimeCvScreen* screen = open();
    // The title is looked up from the navigator, as the search has to take in more than the page
    // itself.
    EXPECT_EQ(child<QLabel>(&RootNavigator::instance(), QStringLiteral("appBarTitle"))->text(),
              QStringLiteral("My Maritime CV"));
    child<QPushButton>(screen, QStringLiteral("cvIdentityButton"))->click();
    EXPECT_TRUE(qobject_cast<MaritimeIdentityScreen*>(RootNavigator::instance().currentPage()));
    // Two pages are on the stack here: the first call removes the identity page, the second the
    // editor beneath it.
    close();
    close();
    MaritimeCvScreen* availability = open(true);
    EXPECT_TRUE(availability->availabilityOnly());
    // The save button is there in the availability view as well.
    EXPECT_TRUE(availability->findChild<QPushButton*>(QStringLiteral("cvSaveButton")));
}

// Takes pictures of the loading, filled, selection and conflict states for each language, and
// checks by code what can be checked: the colours in the dark theme, the dialog's title and the
// final message.
TEST_F(MaritimeCvScreenTest, TheEditorLooksRightInBothLanguagesAndThemes)
{
    const QString uid = signInOwner();
    // A draft with something in many sections, so that the pictures show chips, a custom language,
    // a custom role and set check boxes instead of empty fields.
    Preferences::instance().set(
        PreferenceKeys::maritimeCvDraft(uid),
        QStringLiteral(
            R"({"role":"Drone pilot","years":"8","summary":"Skipper and chef, ten seasons in the Cyclades.","area":"paros",)"
            R"("certificateKeys":["rya_day","first_aid"],"languageKeys":["el","en"],"customSelections":{"languages":["Sign language"]},)"
            R"("freelance":true,"available":true})"));
    for (const char* language : {"en", "el"}) {
        // Set before the page is pushed, so that the page is built in this language from the
        // start.
        LanguageController::instance().setLanguage(QString::fromLatin1(language));
        const QString suffix = QString::fromLatin1(language);
        clearMessage();
        test::switchTheme(ThemeMode::Light);
        // The route is pushed directly because open() would wait past the loading state that the
        // first picture has to show.
        RootNavigator::instance().pushNamed(QLatin1String(routes::kMaritimeCv));
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("maritime_cv_loading_") + suffix);
        MaritimeCvScreen* screen = qobject_cast<MaritimeCvScreen*>(RootNavigator::instance().currentPage());
        ASSERT_TRUE(test::waitUntil([&] { return !screen->isLoading() && screen->assignments(); }));
        QCoreApplication::processEvents();
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("maritime_cv_filled_light_") + suffix);
        // The whole column, down to the save and restore buttons.
        QWidget* column = child<QWidget>(screen, QStringLiteral("centredListCanvas"));
        test::saveThemeShot(column, QStringLiteral("maritime_cv_column_light_") + suffix);

        test::switchTheme(ThemeMode::Dark);
        // An empty list means that no light-theme colour is left after the change of theme on an
        // open page. A widget that kept its old colours would be named here.
        EXPECT_EQ(test::lightColoursShown(screen), QStringList()) << language;
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("maritime_cv_filled_dark_") + suffix);
        test::saveThemeShot(column, QStringLiteral("maritime_cv_column_dark_") + suffix);

        child<QPushButton>(screen, QStringLiteral("cvSelectOptions_languages"))->click();
        QCoreApplication::processEvents();
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("maritime_cv_selection_dark_") + suffix);
        // The theme changes while the dialog is open, so the dialog has to repaint as well and not
        // only take the theme when it is built.
        test::switchTheme(ThemeMode::Light);
        EXPECT_EQ(child<QLabel>(ModalOverlay::topmost(screen)->content(), QStringLiteral("cvSelectionTitle"))->text(),
                  pickText(suffix, "Γλώσσες", "Languages"));
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("maritime_cv_selection_light_") + suffix);
        // Finishing with an empty value closes the dialog without naming a result.
        ModalOverlay::topmost(screen)->finish(QVariant());
        QCoreApplication::processEvents();
        test::runDeferredDeletes();

        // The conflict dialog as the user meets it, then dismissed: both copies stay.
        saveDriveCv(uid, cvScreenObject({{"role", "elsewhere"}}));
        child<QPushButton>(screen, QStringLiteral("cvSaveButton"))->click();
        // No answer was queued, so the real dialog appears and the save waits on it.
        ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topmost(screen) != nullptr; })) << language;
        QCoreApplication::processEvents();
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("maritime_cv_conflict_light_") + suffix);
        test::switchTheme(ThemeMode::Dark);
        test::saveThemeShot(&RootNavigator::instance(), QStringLiteral("maritime_cv_conflict_dark_") + suffix);
        // Dismissing the question has the same outcome as keeping both copies: the save ends with
        // the message about this device only.
        ModalOverlay::topmost(screen)->finish(QVariant());
        ASSERT_TRUE(messageShown(pickText(suffix, "Αποθηκεύτηκε στη συσκευή. Η ενημέρωση του Drive δεν ολοκληρώθηκε.",
                                          "Saved on this device. The Drive update did not complete.")))
            << language;
        ASSERT_TRUE(test::waitUntil([&] { return !screen->isSaving(); }));
        close();
        // Each language meets the conflict afresh.
        for (const DriveFile& file : filesNamed(QStringLiteral("Pelorin_MaritimeCV.json")))
            test::taskResult(drive().remove(file.id));
    }
}

// The years and the rate are the member's own words: a CV saved with "10+" years saves again
// as typed, with no mark at either field.
TEST_F(MaritimeCvScreenTest, YearsAndARateInTheMembersOwnWordsAreSavedAsTyped)
{
    // Neither value is a plain number: "10+" and "from 150" would both be lost or refused if the
    // form insisted on one.
    const QString uid = signInOwner();
    MaritimeCvScreen* screen = open();
    type(screen, "summary", QStringLiteral("Skipper"));
    type(screen, "years", QStringLiteral("10+"));
    type(screen, "rate", QStringLiteral("from 150"));
    ASSERT_TRUE(saveShows(screen, QStringLiteral("CV saved to Google Drive.")));
    for (const char* key : {"years", "rate"}) {
        // A field without a message label and a field whose label is hidden both count as
        // unmarked. isVisibleTo() asks about the label relative to the screen, so it does not
        // depend on the screen itself being shown.
        QLabel* message = fieldMessageLabel(child<QLineEdit>(screen, QStringLiteral("cvField_") + QLatin1String(key)));
        EXPECT_FALSE(message && message->isVisibleTo(screen)) << key;
    }
    EXPECT_EQ(localCv(uid).value(QStringLiteral("years")), JsonValue("10+"));
    EXPECT_EQ(localCv(uid).value(QStringLiteral("rate")), JsonValue("from 150"));
    EXPECT_EQ(driveCv().value(QStringLiteral("years")), JsonValue("10+"));
    close();

    MaritimeCvScreen* again = open();
    EXPECT_EQ(shown(again, "years"), QStringLiteral("10+"));
    // Only the summary is edited this time, so "10+" has to survive the way from storage into the
    // field and back without being touched.
    type(again, "summary", QStringLiteral("Skipper and chef"));
    ASSERT_TRUE(saveShows(again, QStringLiteral("CV saved to Google Drive.")));
    EXPECT_EQ(localCv(uid).value(QStringLiteral("years")), JsonValue("10+"));
}

// The page remembers whose CV it loaded, and a save under a different account is refused as a
// whole instead of going to either one.
TEST_F(MaritimeCvScreenTest, AFormLoadedForOneAccountIsNeverWrittenForAnother)
{
    const QString owner = signInOwner();
    MaritimeCvScreen* screen = open();
    type(screen, "summary", QStringLiteral("The owner's CV"));
    // Another account signed in while the page stayed open: its save writes nothing anywhere.
    const QString other = signIn(QStringLiteral("bob@example.com")).user->uid;
    // Counted after the second sign-in, so that requests made by signing in cannot be mistaken for
    // the save's.
    const int drive = int(server().requestLog().filter(QStringLiteral("/drive/")).size());
    clearMessage();
    child<QPushButton>(screen, QStringLiteral("cvSaveButton"))->click();
    ASSERT_TRUE(messageShown(QStringLiteral("Could not save the CV.")));
    Preferences::instance().reload();
    EXPECT_FALSE(Preferences::instance().get(PreferenceKeys::maritimeCvDraft(other)));
    // The owner has no draft either: typing alone stores nothing, and the refused save did not
    // write under the old uid.
    EXPECT_FALSE(Preferences::instance().get(PreferenceKeys::maritimeCvDraft(owner)));
    EXPECT_EQ(documentWrites(), 0);
    EXPECT_EQ(int(server().requestLog().filter(QStringLiteral("/drive/")).size()), drive);
}
