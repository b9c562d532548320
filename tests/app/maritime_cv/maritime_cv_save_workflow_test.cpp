#include "app/account/current_user.h"
#include "app/account/private_snapshot_files.h"
#include "app/boats/calendar_api.h"
#include "app/boats/calendar_service.h"
#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_form.h"
#include "app/maritime_cv/maritime_cv_save_workflow.h"
#include "cloud/standins/drive_standin.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/support/task_result.h"

#include <QRegularExpression>
#include <functional>

using namespace pelorin;

namespace {

// What the page does while the save runs, and what the save must end with.
struct MaritimeCvSaveCase {
    // Also becomes part of the generated test name, so it must stay distinct once punctuation is
    // replaced.
    const char* name;
    const char* language = "en";
    // The cloud before the save: the owner signed in, a copy another device left on the drive,
    // a drive that does not answer, the calendar switch on, a calendar that refuses.
    bool signedIn = true;
    bool otherDriveCopy = false;
    bool driveDown = false;
    bool calendarSwitch = false;
    bool calendarRefuses = false;
    // The user's answer to the question about the other drive copy.
    bool replaceDriveCopy = false;
    // The page goes away once the question is asked.
    bool leavesAtQuestion = false;
    // A PDF action replaces the file while the save runs.
    bool pdfReplaced = false;

    // Expected results start here. The defaults describe a save that is stored on the device, asks
    // nothing and reports nothing, so a row names only what differs.
    bool storedLocally = true;
    bool asked = false;
    // None means the save must end without a message, as when the page has gone.
    std::optional<QString> message = std::nullopt;
    std::optional<QString> calendarFailure = std::nullopt;
    std::optional<bool> calendarSynced = std::nullopt;
    // The role the drive's copy holds afterwards; none when the drive has no copy of the form.
    std::optional<QString> driveRole = std::nullopt;
};

// GoogleTest finds this by argument lookup, so it has to stay in the same namespace as the struct.
void PrintTo(const MaritimeCvSaveCase& shown, std::ostream* out)
{
    *out << shown.name;
}

// These two must stay above the case table: globals in one file are initialised in order, and the
// table copies them.
const QString kSavedToDrive = QStringLiteral("CV saved to Google Drive.");
const QString kSavedOnDevice = QStringLiteral("Saved on this device. The Drive update did not complete.");

// Designated initialisers must follow the order in which the struct declares its fields.
const std::vector<MaritimeCvSaveCase> kMaritimeCvSaveCases = {
    {.name = "a first save backs the form up", .message = kSavedToDrive, .driveRole = QStringLiteral("Skipper")},
    {.name = "a drive that does not answer keeps the form on the device", .driveDown = true, .message = kSavedOnDevice},
    {.name = "another drive copy kept asks and leaves the form on the device",
     .otherDriveCopy = true,
     .asked = true,
     .message = kSavedOnDevice,
     .driveRole = QStringLiteral("Elsewhere")},
    {.name = "another drive copy replaced takes the form",
     .otherDriveCopy = true,
     .replaceDriveCopy = true,
     .asked = true,
     .message = kSavedToDrive,
     .driveRole = QStringLiteral("Skipper")},
    {.name = "a page gone at the question takes no further step",
     .otherDriveCopy = true,
     .replaceDriveCopy = true,
     .leavesAtQuestion = true,
     .asked = true,
     .driveRole = QStringLiteral("Elsewhere")},
    {.name = "the booked days reach the calendar",
     .calendarSwitch = true,
     .message = kSavedToDrive,
     .calendarSynced = true,
     .driveRole = QStringLiteral("Skipper")},
    {.name = "a calendar refusal is told before the save's own message, in Greek",
     .language = "el",
     .calendarSwitch = true,
     .calendarRefuses = true,
     .message = QStringLiteral("Το βιογραφικό αποθηκεύτηκε στο Google Drive."),
     .calendarFailure = QStringLiteral(
         "Το βιογραφικό αποθηκεύτηκε, αλλά ο συγχρονισμός Google Calendar απέτυχε. Ελέγξτε την άδεια Calendar."),
     .driveRole = QStringLiteral("Skipper")},
    {.name = "a PDF replaced during the save is written with it",
     .pdfReplaced = true,
     .message = kSavedToDrive,
     .driveRole = QStringLiteral("Skipper")},
    {.name = "nobody signed in stores nothing",
     .signedIn = false,
     .storedLocally = false,
     .message = QStringLiteral("Could not save the CV.")},
};

class MaritimeCvSaveWorkflowTest : public test::DriveBackupFixture,
                                   public ::testing::WithParamInterface<MaritimeCvSaveCase> {
protected:
    // The base fixture is set up first and torn down last; the calendar service is reset on both
    // sides so that no state passes from one case to the next.
    void SetUp() override
    {
        DriveBackupFixture::SetUp();
        pinTimeZone();
        CalendarService::resetForTesting();
    }
    void TearDown() override
    {
        CalendarService::resetForTesting();
        DriveBackupFixture::TearDown();
    }

    static JsonValue form(const MaritimeCvSaveCase& shown)
    {
        MaritimeCvForm form;
        form.role = QStringLiteral("Skipper");
        form.syncBookedToGoogle = shown.calendarSwitch;
        // Exactly one day is booked, which is why a synced calendar is later expected to hold one
        // event.
        form.dates.insert(QStringLiteral("2026-12-21"), QStringLiteral("booked"));
        return form.toMap();
    }
    // Gives none when the drive has no file of that name and also when it has several, so a save
    // that left a duplicate beside the old copy would fail the role check.
    std::optional<QString> driveRole()
    {
        const std::vector<DriveFile> files = filesNamed(QStringLiteral("Pelorin_MaritimeCV.json"));
        if (files.size() != 1)
            return std::nullopt;
        return JsonValue::parse(driveContent(files.front().id))
            .value(QStringLiteral("data"))
            .value(QStringLiteral("role"))
            .toString();
    }
    std::optional<QString> drivePdfName()
    {
        const std::vector<DriveFile> files = filesNamed(QStringLiteral("Pelorin_MaritimeCV.json"));
        const JsonValue name = files.size() == 1 ? JsonValue::parse(driveContent(files.front().id))
                                                       .value(QStringLiteral("data"))
                                                       .value(QStringLiteral("pdfName"))
                                                 : JsonValue();
        return name.isString() ? std::optional<QString>(name.toString()) : std::nullopt;
    }
    std::size_t calendarEvents()
    {
        CalendarApi api = CalendarApi::forSession();
        return test::taskResult(api.listAll({})).size();
    }
};

} // namespace

TEST_P(MaritimeCvSaveWorkflowTest, EndsAsTheCaseSays)
{
    const MaritimeCvSaveCase& shown = GetParam();
    if (shown.signedIn) {
        const QString uid = signIn(kOwner).user->uid;
        if (shown.otherDriveCopy) {
            JsonValue other = JsonValue::object();
            other.insert(QStringLiteral("role"), QStringLiteral("Elsewhere"));
            // Puts a copy with a different role on the drive before the workflow runs, which is
            // what leads it to ask.
            test::taskResult(PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, other, kOwner, std::nullopt, uid));
        }
    }
    if (shown.driveDown)
        server().service().faults().failNext(cloud::FaultTarget(cloud::DriveStandin::host), 503, 50);
    // The fault is limited to the calendar path, so the drive on the same host still answers and
    // the form can be backed up.
    if (shown.calendarRefuses)
        server().service().faults().failNext({cloud::DriveStandin::host, "/calendar/v3/"}, 403);

    // The callbacks capture these locals by reference; that holds because the save is awaited
    // before the test body ends.
    bool shownPage = true;
    bool asked = false;
    const QString language = QString::fromLatin1(shown.language);
    const MaritimeCvSaveWorkflow workflow(language,
                                          {[&] { return shownPage; },
                                           [&]() -> QCoro::Task<bool> {
                                               asked = true;
                                               // The page is marked gone before the answer is
                                               // returned. In the leaving case the answer is still
                                               // yes, yet the drive must keep "Elsewhere", so the
                                               // workflow has to check the page again after the
                                               // question.
                                               shownPage = !shown.leavesAtQuestion;
                                               co_return shown.replaceDriveCopy;
                                           },
                                           [&](JsonValue data) {
        // Changes the data while the save is under way; the PDF name is checked on the drive at
        // the end, which shows that the returned data is what gets written.
        if (shown.pdfReplaced)
            data.insert(QStringLiteral("pdfName"), QStringLiteral("cv-2027.pdf"));
        return data;
                                           }});
    const MaritimeCvSaveOutcome outcome = test::taskResult(
        workflow.save({form(shown), std::nullopt, std::nullopt, false}));

    EXPECT_EQ(outcome.storedLocally, shown.storedLocally);
    EXPECT_EQ(asked, shown.asked);
    EXPECT_EQ(outcome.message, shown.message);
    EXPECT_EQ(outcome.calendarFailure, shown.calendarFailure);
    EXPECT_EQ(outcome.calendarSynced, shown.calendarSynced);
    // The drive's copy is compared only where someone is signed in and the drive answers.
    if (shown.signedIn && !shown.driveDown) {
        EXPECT_EQ(driveRole(), shown.driveRole);
    }
    // A form that reached the drive must also bring back a next version, and the value inside it
    // must itself count as true.
    if (shown.driveRole == QStringLiteral("Skipper")) {
        EXPECT_TRUE(outcome.nextVersion && *outcome.nextVersion);
    }
    if (shown.calendarSwitch && shown.signedIn) {
        // Tests whether a sync result is expected at all, not its value: the refused calendar has
        // none and must hold 0 events, the synced one 1.
        EXPECT_EQ(calendarEvents(), shown.calendarSynced ? 1u : 0u);
    }
    if (shown.pdfReplaced) {
        EXPECT_EQ(drivePdfName(), QStringLiteral("cv-2027.pdf"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MaritimeCvSaveWorkflowTest, ::testing::ValuesIn(kMaritimeCvSaveCases),
                         [](const ::testing::TestParamInfo<MaritimeCvSaveCase>& info) {
    QString name = QString::fromLatin1(info.param.name);
    // Test names may hold only letters, digits and underscores, so each run of other characters
    // becomes one underscore: "the save's own" turns into "the_save_s_own".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    return name.toStdString();
});
