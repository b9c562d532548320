/*
 * Drives the document screens as a user would, with real widgets, a real account database and test
 * doubles for the cloud, the file picker and the backup. A test signs in, inserts a boat, opens a
 * page on the RootNavigator and then clicks, while the page's own task runs in the background and
 * ends when the page closes. Results are read from outside the screen: the stored row, the
 * calendar events on the test server, files on disk and the message bar. Dialog answers are queued
 * before the click that opens the dialog, and waitUntil runs the event loop until the asynchronous
 * work shows.
 */
#include "app/account/account_storage.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/boats/boat_database_scope.h"
#include "app/boats/boat_records.h"
#include "app/boats/calendar_api.h"
#include "app/boats/calendar_service.h"
#include "app/boats/document_details_screen.h"
#include "app/boats/document_records.h"
#include "app/boats/documents_setup_screen.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/json_value.h"
#include "app/core/preferences.h"
#include "app/core/texts.h"
#include "app/medical_kit/medical_kit_routes.h"
#include "app/nautical_reference/nautical_reference_routes.h"
#include "app/safety/safety_routes.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/drive_backup_port.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/control_style.h"
#include "app/ui/dialogs.h"
#include "app/ui/focus_visibility.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/section_table.h"
#include "app/ui/switch.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/boats/document_test_files.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/qt_printers.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"
#include "tests/support/widget_lookup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace pelorin;

namespace {

class DocumentScreensTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        pinTimeZone();
        // These services live for the whole process, so each test starts and ends with them reset.
        CalendarService::resetForTesting();
        ExpiryNotificationService::resetForTesting();
        // Takes the place of the upload to Drive: it counts the calls and, once failBackups is
        // set, fails like a backup without a connection. The flag is read at the time of the call,
        // so a test can let an attachment succeed and the next backup fail.
        DriveBackupPort::instance().connect([this](std::optional<QString>) -> QCoro::Task<QString> {
            ++backups;
            if (failBackups)
                throw StateError(QStringLiteral("Backup failed: offline"));
            co_return QStringLiteral("file");
        });
        // Answers the file picker at once with pickedFile, or with an empty value when no file is
        // set. The request is kept, so a test can check what was asked for, or that nothing was.
        channels().setHandler(channels::kFilePicker,
                              [this](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
            pickerRequests << arguments.toMap();
            reply(pickedFile.isEmpty() ? QVariant() : QVariant(QStringList{pickedFile}));
        });
        auto& navigator = RootNavigator::instance();
        navigator.resize(QSize(480, 800));
        // The empty page at the bottom of the stack; with nothing pushed over it the navigator's
        // depth is 1.
        navigator.setRoot(new QWidget);
        navigator.show();
    }
    void TearDown() override
    {
        // Screens go first, while the services and the database they use are still there.
        closeScreens();
        SectionTable::resetForTesting();
        DriveBackupPort::instance().disconnect();
        CalendarService::resetForTesting();
        ExpiryNotificationService::resetForTesting();
        ScreenTest::TearDown();
        // Reset after the base class has torn down, not before it.
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
    }

    void signInWithBoat()
    {
        signIn(QStringLiteral("ann@example.com"));
        // Calendar sync is switched on here for every test that signs in; tests that are not about
        // the calendar turn it off again.
        ExpiryNotificationService::instance().setCalendarEnabled(true);
        boat = test::taskResult(BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat("Αύρα")));
    }

    // Opens the details of insurance and waits until the form shows.
    DocumentDetailsScreen* openInsurance(std::shared_ptr<test::Awaited<bool>>& result)
    {
        // open() returns a task that ends only when the page closes, so it runs in the background
        // and the caller keeps its result to see how the page ended. The page is expected on the
        // navigator as soon as the call returns.
        result = test::awaitInBackground(DocumentDetailsScreen::open(nullptr, boat, "insurance", "Insurance Policy",
                                                                     "documents", QStringLiteral("en")));
        auto* screen = qobject_cast<DocumentDetailsScreen*>(RootNavigator::instance().currentPage());
        // EXPECT and not ASSERT, because googletest's ASSERT macros cannot be used in a function
        // that returns a value. The caller therefore asserts the returned pointer, which is null
        // if another page is on top.
        EXPECT_TRUE(screen && test::waitUntil([screen] { return !screen->isLoading(); }));
        QCoreApplication::processEvents(); // laid out, so clicks land on the controls
        return screen;
    }
    template <typename T = QWidget> static T* child(QWidget* screen, const char* name)
    {
        return test::requiredChild<T>(screen, QLatin1String(name));
    }
    // True only if the page closed and reported a saved record. A save that keeps the page open
    // runs into the time limit of waitUntil and gives false.
    bool save(DocumentDetailsScreen* screen, const std::shared_ptr<test::Awaited<bool>>& result)
    {
        QTest::mouseClick(child<QPushButton>(screen, "saveButton"), Qt::LeftButton);
        return test::waitUntil([&] { return result->done; }) && result->value;
    }
    // Asks the test server itself, so it shows what reached the calendar and not what the app
    // believes it sent.
    std::vector<JsonValue> calendarEvents()
    {
        CalendarApi api = CalendarApi::forSession();
        return test::taskResult(api.listAll({}));
    }
    // The result is dereferenced unchecked, so the row must exist. A test that expects no row
    // calls getDocumentRecord itself.
    Row record(const char* key)
    {
        return *test::taskResult(DocumentRecords::getDocumentRecord(AccountDatabase::instance(), boat, key));
    }

    qint64 boat = 0;
    int backups = 0;
    bool failBackups = false;
    QString pickedFile;
    QList<QVariantMap> pickerRequests;
};

// The theme with the control rules the program adds to it (the round buttons among them).
void documentsSwitchTheme(ThemeMode mode)
{
    test::switchTheme(mode);
    const AppTheme theme = AppTheme::current();
    // Setting a style sheet replaces the one before, so both parts go in together. The theme is
    // read after the switch, for the new colours.
    qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(DocumentScreensTest, SavingWithAnExpiryWritesOneCalendarEventAndNoExpiryDeletesIt)
{
    signInWithBoat();
    std::shared_ptr<test::Awaited<bool>> result;
    DocumentDetailsScreen* screen = openInsurance(result);
    ASSERT_TRUE(screen);
    // A record not there yet is an empty form that can be saved.
    EXPECT_TRUE(screen->isLoaded());
    EXPECT_TRUE(child<QPushButton>(screen, "saveButton")->isEnabled());
    EXPECT_TRUE(child(screen, "noExpiryLine")->isVisibleTo(screen));
    // The answer is queued before the click: the tile opens its calendar dialog, which takes this
    // date instead of waiting for a user.
    Dialogs::answerNextDateForTesting(QDate(2027, 2, 10));
    QTest::mouseClick(child<QPushButton>(screen, "expiryDateTile"), Qt::LeftButton);
    ASSERT_TRUE(
        test::waitUntil([&] { return child<QPushButton>(screen, "expiryDateTile")->text().contains("10/02/2027"); }));
    // With a date set, "This document has no expiry date" would contradict it.
    EXPECT_FALSE(child(screen, "noExpiryLine")->isVisibleTo(screen));
    child<QLineEdit>(screen, "costField")->setText("12,50");
    child<QLineEdit>(screen, "companyField")->setText(" Ναυτική Ασφαλιστική ");
    ASSERT_TRUE(save(screen, result));

    auto events = calendarEvents();
    ASSERT_EQ(events.size(), 1u);
    const QString eventId = events[0].value("id").toString();
    EXPECT_EQ(events[0].value("summary").toString(), QStringLiteral("Document: Insurance Policy"));
    // The date is stored as local midnight but the event starts at nine in the morning: Athens is
    // two hours ahead of UTC in February, so 09:00 there is 07:00Z. The 10 March further down is
    // still before the change to summer time and gives the same hour.
    EXPECT_EQ(events[0].value("start").value("dateTime").toString(), QStringLiteral("2027-02-10T07:00:00.000Z"));
    Row saved = record("insurance");
    EXPECT_EQ(saved["expiry_date"].toText(), QStringLiteral("2027-02-10T00:00:00.000"));
    EXPECT_EQ(saved["cost"].toReal(), 12.5);
    EXPECT_EQ(saved["company_name"].toText(), QString::fromUtf8("Ναυτική Ασφαλιστική"));

    // Again: the stored values come back and the same event moves.
    screen = openInsurance(result);
    ASSERT_TRUE(screen);
    // Typed as "12,50", stored as the number 12.5 and shown again from that number, so the comma
    // and the last zero are gone.
    EXPECT_EQ(child<QLineEdit>(screen, "costField")->text(), QStringLiteral("12.5"));
    Dialogs::answerNextDateForTesting(QDate(2027, 3, 10));
    QTest::mouseClick(child<QPushButton>(screen, "expiryDateTile"), Qt::LeftButton);
    ASSERT_TRUE(
        test::waitUntil([&] { return child<QPushButton>(screen, "expiryDateTile")->text().contains("10/03/2027"); }));
    ASSERT_TRUE(save(screen, result));
    events = calendarEvents();
    ASSERT_EQ(events.size(), 1u);
    // The same id shows that the event was changed. Deleting it and writing a new one would also
    // leave a single event, but with another id.
    EXPECT_EQ(events[0].value("id").toString(), eventId);
    EXPECT_EQ(events[0].value("start").value("dateTime").toString(), QStringLiteral("2027-03-10T07:00:00.000Z"));

    // "No expiry" on: no date is stored and the event goes.
    screen = openInsurance(result);
    ASSERT_TRUE(screen);
    child<Switch>(screen, "noExpirySwitch")->click();
    // isHidden asks about the tile itself, whether or not the widgets around it are visible.
    EXPECT_TRUE(child<QPushButton>(screen, "expiryDateTile")->isHidden());
    ASSERT_TRUE(save(screen, result));
    // The event must be gone from the server. If it stayed, the calendar would go on reminding of
    // a date the record no longer has.
    EXPECT_TRUE(calendarEvents().empty());
    saved = record("insurance");
    EXPECT_TRUE(saved["expiry_date"].isNull());
    EXPECT_EQ(saved["no_expiry"].toInt(), 1);
}

TEST_F(DocumentScreensTest, EveryDateTileOpensItsCalendarWithReturnEnterAndSpace)
{
    signInWithBoat();
    std::shared_ptr<test::Awaited<bool>> result;
    DocumentDetailsScreen* screen = openInsurance(result);
    ASSERT_TRUE(screen);
    // Each case picks a different date, so the text waited for cannot be left over from the case
    // before.
    const struct {
        const char* tile;
        Qt::Key key;
        QDate picked;
    } cases[] = {
        {"issueDateTile", Qt::Key_Return, QDate(2026, 1, 11)}, {"issueDateTile", Qt::Key_Enter, QDate(2026, 1, 12)},
        {"issueDateTile", Qt::Key_Space, QDate(2026, 1, 13)},  {"expiryDateTile", Qt::Key_Return, QDate(2027, 2, 21)},
        {"expiryDateTile", Qt::Key_Enter, QDate(2027, 2, 22)}, {"expiryDateTile", Qt::Key_Space, QDate(2027, 2, 23)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tile << " key " << int(c.key));
        auto* tile = child<QAbstractButton>(screen, c.tile);
        ASSERT_TRUE(tile);
        // The list of requests grows over the whole test, so the count before the key press is the
        // base for the check that follows.
        const qsizetype asked = Dialogs::requestsForTesting().size();
        Dialogs::answerNextDateForTesting(c.picked);
        tile->setFocus();
        QTest::keyClick(tile, c.key);
        const QString shown = c.picked.toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_TRUE(test::waitUntil([&] { return tile->text().contains(shown); })) << tile->text().toStdString();
        // Exactly one dialog for a key press. A key handled twice, by the button and again by the
        // page, would show the right date and still ask two times.
        EXPECT_EQ(Dialogs::requestsForTesting().size(), asked + 1);
    }
}

TEST_F(DocumentScreensTest, ARecordThatCouldNotBeReadCannotBeSavedOverUntilARetryReadsIt)
{
    signInWithBoat();
    AccountDatabase& service = AccountDatabase::instance();
    test::taskResult(DocumentRecords::saveDocumentRecord(service,
                                                         Row{{"boat_id", boat},
                                                             {"document_key", "insurance"},
                                                             {"category_id", "documents"},
                                                             {"enabled", 1},
                                                             {"expiry_date", "2027-05-01T00:00:00.000"},
                                                             {"no_expiry", 0},
                                                             {"company_name", "Harbour Mutual"},
                                                             {"updated_at", "2026-12-16T12:00:00.000"}}));
    // The whole row is kept, so that any column changed by a refused save is noticed later.
    const Row stored = record("insurance");
    Database* db = test::taskResult(service.databaseForTesting());
    // Renaming the table makes the next read fail with a real database error while the stored row
    // stays untouched and can be brought back.
    db->execute(QStringLiteral("ALTER TABLE document_records RENAME TO document_records_away"));

    std::shared_ptr<test::Awaited<bool>> result;
    DocumentDetailsScreen* screen = openInsurance(result);
    ASSERT_TRUE(screen);
    // Loading has ended, as openInsurance waited for it, but without a record: isLoading and
    // isLoaded are both false in this state.
    EXPECT_FALSE(screen->isLoaded());
    EXPECT_TRUE(child(screen, "loadFailurePanel")->isVisibleTo(screen));
    EXPECT_EQ(child<QLabel>(screen, "loadErrorHeading")->text(), QStringLiteral("The record could not be read."));
    // The English page shows the database's own message, which names the missing table.
    EXPECT_TRUE(child<QLabel>(screen, "loadError")->text().contains(QStringLiteral("document_records")))
        << child<QLabel>(screen, "loadError")->text().toStdString();
    // Fetched once and used again after the retry, so the same button must come back to life.
    auto* saveButton = child<QPushButton>(screen, "saveButton");
    EXPECT_FALSE(saveButton->isEnabled());
    for (const char* attach : {"cameraButton", "photoButton", "pdfButton"})
        EXPECT_FALSE(child(screen, attach)->isEnabled()) << attach;
    // Not even a direct call writes the empty form over the stored row.
    screen->saveAndClose();
    // Attaching would save the form first, so it has to be refused here as well; the empty list of
    // picker requests shows that it stopped before asking for a file.
    screen->pickAttachment(QStringLiteral("pdf"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(pickerRequests.isEmpty());
    EXPECT_FALSE(result->done);
    // The table gets its name back before record() reads from it.
    db->execute(QStringLiteral("ALTER TABLE document_records_away RENAME TO document_records"));
    EXPECT_EQ(record("insurance"), stored);

    QTest::mouseClick(child<QPushButton>(screen, "retryButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return screen->isLoaded(); }));
    // The panel is looked up only after pending deletions have run, because a widget released with
    // deleteLater can still be found until then.
    test::runDeferredDeletes();
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("loadFailurePanel")));
    EXPECT_TRUE(saveButton->isEnabled());
    EXPECT_EQ(child<QLineEdit>(screen, "companyField")->text(), QStringLiteral("Harbour Mutual"));
    // The form is filled from the row read by the retry: the date stored as 2027-05-01 shows with
    // its day first.
    EXPECT_TRUE(child<QPushButton>(screen, "expiryDateTile")->text().contains(QStringLiteral("01/05/2027")));
    EXPECT_FALSE(child(screen, "noExpiryLine")->isVisibleTo(screen));
}

TEST_F(DocumentScreensTest, WithCalendarSyncSwitchedOffASaveWritesNoEventAndKeepsTheOnesWritten)
{
    signInWithBoat();
    std::shared_ptr<test::Awaited<bool>> result;
    DocumentDetailsScreen* screen = openInsurance(result);
    ASSERT_TRUE(screen);
    Dialogs::answerNextDateForTesting(QDate(2027, 2, 10));
    QTest::mouseClick(child<QPushButton>(screen, "expiryDateTile"), Qt::LeftButton);
    ASSERT_TRUE(
        test::waitUntil([&] { return child<QPushButton>(screen, "expiryDateTile")->text().contains("10/02/2027"); }));
    ASSERT_TRUE(save(screen, result));
    // There must be an event to begin with, or "kept" below would prove nothing.
    ASSERT_EQ(calendarEvents().size(), 1u);

    ExpiryNotificationService::instance().setCalendarEnabled(false);
    screen = openInsurance(result);
    ASSERT_TRUE(screen);
    Dialogs::answerNextDateForTesting(QDate(2027, 5, 1));
    QTest::mouseClick(child<QPushButton>(screen, "expiryDateTile"), Qt::LeftButton);
    ASSERT_TRUE(
        test::waitUntil([&] { return child<QPushButton>(screen, "expiryDateTile")->text().contains("01/05/2027"); }));
    ASSERT_TRUE(save(screen, result));
    const auto events = calendarEvents();
    ASSERT_EQ(events.size(), 1u);
    // The event still has the February date although the record has moved to May: with sync off
    // the save neither moves nor deletes what was written before.
    EXPECT_EQ(events[0].value("start").value("dateTime").toString(), QStringLiteral("2027-02-10T07:00:00.000Z"));
    EXPECT_EQ(record("insurance")["expiry_date"].toText(), QStringLiteral("2027-05-01T00:00:00.000"));
}

TEST_F(DocumentScreensTest, ACalendarFailureIsReportedButTheRecordIsSaved)
{
    signInWithBoat();
    std::shared_ptr<test::Awaited<bool>> result;
    DocumentDetailsScreen* screen = openInsurance(result);
    ASSERT_TRUE(screen);
    Dialogs::answerNextDateForTesting(QDate(2027, 2, 10));
    QTest::mouseClick(child<QPushButton>(screen, "expiryDateTile"), Qt::LeftButton);
    // Set after the date was chosen and before the save. It makes the next matching POST fail,
    // which is the request that would create the event.
    server().service().faults().failNext({"www.googleapis.com", "/calendar/v3/", "POST"}, 503);
    // The save must still count as done and close the page. A record lost because the calendar was
    // down would be worse than a missing reminder.
    ASSERT_TRUE(save(screen, result));
    // Read from the navigator, since the page that started the save has closed.
    EXPECT_EQ(TransientBar::visibleText(&RootNavigator::instance()),
              QStringLiteral("Record saved, but Google Calendar was not updated."));
    EXPECT_EQ(record("insurance")["expiry_date"].toText(), QStringLiteral("2027-02-10T00:00:00.000"));
}

TEST_F(DocumentScreensTest, ACostThatDoesNotParseKeepsTheScreenOpen)
{
    signInWithBoat();
    std::shared_ptr<test::Awaited<bool>> result;
    DocumentDetailsScreen* screen = openInsurance(result);
    ASSERT_TRUE(screen);
    child<QLineEdit>(screen, "costField")->setText("1.234,5");
    QTest::mouseClick(child<QPushButton>(screen, "saveButton"), Qt::LeftButton);
    // The wait is for the end of the attempt, not for the page to close, which must not happen
    // here.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isBusy(); }));
    EXPECT_FALSE(result->done);
    // Refused at the field itself, before anything is written.
    auto* message = screen->findChild<QLabel*>(QStringLiteral("costFieldMessage"));
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("Enter a number, e.g. 12.50."));
    // Asked directly and not through record(), which needs a row to exist.
    EXPECT_FALSE(test::taskResult(DocumentRecords::getDocumentRecord(AccountDatabase::instance(), boat, "insurance")));

    // Mended, the cost loses its message before the next save.
    child<QLineEdit>(screen, "costField")->setText("1234,5");
    // Checked without waiting: editing the field clears the message at once.
    EXPECT_FALSE(message->isVisible());
}

TEST_F(DocumentScreensTest, ARecordWrittenAfterTheScreenOpenedShowsWhenItIsAnnouncedWithoutPolling)
{
    signInWithBoat();
    std::shared_ptr<test::Awaited<bool>> result;
    DocumentDetailsScreen* screen = openInsurance(result);
    ASSERT_TRUE(screen);
    EXPECT_EQ(child<QLineEdit>(screen, "costField")->text(), QString());
    // Writes straight to the database as another part of the app would, without touching the open
    // form.
    test::taskResult(DocumentRecords::saveDocumentRecord(AccountDatabase::instance(),
                                                         Row{{"boat_id", boat},
                                                             {"document_key", "insurance"},
                                                             {"category_id", "documents"},
                                                             {"cost", 80.5},
                                                             {"enabled", 1},
                                                             {"no_expiry", 1},
                                                             {"updated_at", "2026-12-16T10:00:00.000"}}));
    // Moves the test clock by nothing, so whatever is due now can run but no interval passes. A
    // form that looked again on a timer would not pick up the new cost.
    time().advance(std::chrono::milliseconds(0));
    EXPECT_TRUE(test::waitUntil([&] {
        return child<QLineEdit>(screen, "costField")->text() == QStringLiteral("80.5");
    })) << child<QLineEdit>(screen, "costField")->text().toStdString();
}

TEST_F(DocumentScreensTest, APdfIsAttachedPreviewedAndRemoved)
{
    signInWithBoat();
    ExpiryNotificationService::instance().setCalendarEnabled(false);
    // The process id in the name keeps test programs that run at the same time from sharing a
    // file.
    const QString pdf = QDir(QDir::tempPath())
                            .filePath(QStringLiteral("pelorin-policy-%1.pdf").arg(QCoreApplication::applicationPid()));
    test::writeTestPdf(pdf);
    pickedFile = pdf;

    std::shared_ptr<test::Awaited<bool>> result;
    DocumentDetailsScreen* screen = openInsurance(result);
    ASSERT_TRUE(screen);
    Dialogs::answerNextDateForTesting(QDate(2027, 2, 10));
    QTest::mouseClick(child<QPushButton>(screen, "expiryDateTile"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(screen, "pdfButton"), Qt::LeftButton);
    // Both conditions are needed: the path shows that the copy is recorded, and the busy state
    // lasts until the work that follows is done.
    ASSERT_TRUE(test::waitUntil([&] { return screen->attachmentPath() && !screen->isBusy(); }));
    EXPECT_EQ(pickerRequests.last().value("extensions").toStringList(), QStringList{"pdf"});
    const QString copy = *screen->attachmentPath();
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_GE(backups, 1);
    Row saved = record("insurance");
    // The record keeps the name the user knows, not the name of the stored copy.
    EXPECT_EQ(saved["attachment_name"].toText(), QFileInfo(pdf).fileName());
    EXPECT_EQ(saved["attachment_type"].toText(), QStringLiteral("pdf"));
    // Nobody pressed Save: attaching a file stores the form first, so a date chosen just before is
    // not lost.
    EXPECT_EQ(saved["expiry_date"].toText(), QStringLiteral("2027-02-10T00:00:00.000")); // saved with the form
    // With the source gone, the preview below can come only from the stored copy.
    QFile::remove(pdf);

    // Opened again, the tile shows the first page of the PDF: white page, black bar on top.
    RootNavigator::instance().pop();
    screen = openInsurance(result);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->attachmentPath(), copy);
    const QImage preview = child<QLabel>(screen, "attachmentPreview")->pixmap().toImage();
    ASSERT_FALSE(preview.isNull());
    // The sample points are in logical pixels and the image in device pixels. At a ratio of 2 the
    // point (20, 30) is read at (40, 60).
    const qreal ratio = preview.devicePixelRatio();
    // Scaling blends neighbouring pixels, so white and black are given some room here and are not
    // compared exactly.
    EXPECT_GE(QColor(preview.pixel(int(20 * ratio), int(30 * ratio))).lightness(), 250);
    EXPECT_LT(QColor(preview.pixel(int(20 * ratio), int(5 * ratio))).lightness(), 80);

    // The answer for the question "Delete file?", whose title and destructive style are checked at
    // the end.
    Dialogs::answerNextConfirmForTesting(true);
    QTest::mouseClick(child<QAbstractButton>(screen, "deleteAttachmentButton"), Qt::LeftButton);
    // The file is deleted after the record is cleared and backed up, so the wait is for the file
    // and the other checks follow.
    ASSERT_TRUE(test::waitUntil([&] { return !QFile::exists(copy); }));
    EXPECT_FALSE(screen->attachmentPath());
    EXPECT_TRUE(record("insurance")["attachment_path"].isNull());
    EXPECT_EQ(Dialogs::requestsForTesting().last().title, QStringLiteral("Delete file?"));
    EXPECT_TRUE(Dialogs::requestsForTesting().last().destructive);
}

TEST_F(DocumentScreensTest, TheAttachmentTileActsOnATapWithoutAFocusRingAndTabStillShowsItsButtons)
{
    signInWithBoat();
    ExpiryNotificationService::instance().setCalendarEnabled(false);
    QTemporaryDir picked;
    pickedFile = picked.filePath(QStringLiteral("policy.pdf"));
    test::writeTestPdf(pickedFile);
    // Collects the channels that were called, in order, which shows who was given the file and how
    // often.
    QStringList handedOver;
    for (const QLatin1String& channel : {channels::kUrlLauncher, channels::kShare})
        channels().setHandler(channel,
                              [&handedOver, channel](const QString&, const QVariant&, engine::ChannelReply reply) {
            handedOver << channel;
            // The two channels answer in different forms: sharing gives a map with a status,
            // opening a link gives a plain true.
            reply(channel == channels::kShare
                      ? QVariant(QVariantMap{{QStringLiteral("status"), QStringLiteral("dismissed")}})
                      : QVariant(true));
        });
    std::shared_ptr<test::Awaited<bool>> result;
    DocumentDetailsScreen* screen = openInsurance(result);
    ASSERT_TRUE(screen);
    QTest::mouseClick(child<QPushButton>(screen, "pdfButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return screen->attachmentPath() && !screen->isBusy(); }));
    QCoreApplication::processEvents();

    const struct {
        const char* button;
        QLatin1String channel;
    } taps[] = {{"attachmentOpen", channels::kUrlLauncher}, {"shareAttachmentButton", channels::kShare}};
    for (const auto& tap : taps) {
        handedOver.clear();
        auto* button = child<QAbstractButton>(screen, tap.button);
        QTest::mouseClick(button, Qt::LeftButton);
        // Equality with a list of one entry: the right channel was called, once, and the other not
        // at all.
        ASSERT_TRUE(test::waitUntil([&] { return handedOver == QStringList{tap.channel}; })) << tap.button;
        EXPECT_FALSE(FocusVisibility::shows(*button)) << tap.button; // no ring left on the tile
    }

    // From the last attach button, Tab walks through the tile's three buttons in order, each
    // showing that it has the focus.
    child<QWidget>(screen, "pdfButton")->setFocus(Qt::TabFocusReason);
    for (const char* next : {"attachmentOpen", "shareAttachmentButton", "deleteAttachmentButton"}) {
        // The key goes to whatever has the focus now, so each step starts where the last one
        // ended. A button left out or out of order would show up in the name check.
        QTest::keyClick(screen->window()->focusWidget(), Qt::Key_Tab);
        QWidget* focused = screen->window()->focusWidget();
        ASSERT_TRUE(focused) << next;
        EXPECT_EQ(focused->objectName(), QLatin1String(next));
        EXPECT_TRUE(FocusVisibility::shows(*focused)) << next;
    }
}

TEST_F(DocumentScreensTest, TheDocumentPageWithAnAttachmentFollowsTheThemeInBothLanguages)
{
    signInWithBoat();
    ExpiryNotificationService::instance().setCalendarEnabled(false);
    QTemporaryDir picked;
    pickedFile = picked.filePath(QStringLiteral("Ασφαλιστήριο 2027.pdf"));
    test::writeTestPdf(pickedFile);
    channels().setHandler(channels::kUrlLauncher,
                          [](const QString&, const QVariant&, engine::ChannelReply reply) { reply(true); });
    // A wide window instead of the 480 by 800 of the fixture.
    RootNavigator::instance().resize(1280, 720);
    for (const char* language : {"en", "el"}) {
        documentsSwitchTheme(ThemeMode::Light);
        auto result = test::awaitInBackground(DocumentDetailsScreen::open(
            nullptr, boat, "insurance", pickText(QLatin1String(language), "Ασφαλιστήριο", "Insurance Policy"),
            "documents", QString::fromLatin1(language)));
        auto* screen = qobject_cast<DocumentDetailsScreen*>(RootNavigator::instance().currentPage());
        ASSERT_TRUE(screen && test::waitUntil([screen] { return !screen->isLoading(); })) << language;
        // The boat and its record are the same in both rounds, so the file is attached in the
        // first and already there in the second.
        if (!screen->attachmentPath()) {
            QTest::mouseClick(child<QPushButton>(screen, "pdfButton"), Qt::LeftButton);
            ASSERT_TRUE(test::waitUntil([&] { return screen->attachmentPath() && !screen->isBusy(); })) << language;
        }
        QCoreApplication::processEvents();
        // The tile in view, tapped once, as a user leaves it.
        auto* tile = child<QWidget>(screen, "attachmentTile");
        ASSERT_TRUE(tile);
        QTest::mouseClick(child<QAbstractButton>(screen, "attachmentOpen"), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The theme is compared at the end of the list, where the attachment tile is.
        QScrollBar* scroll = screen->findChild<CentredList*>()->verticalScrollBar();
        scroll->setValue(scroll->maximum());
        test::saveThemeShot(RootNavigator::instance().window(),
                            QStringLiteral("document_page_%1_light").arg(QLatin1String(language)));
        // Switched while open, the page and its tile restyle.
        documentsSwitchTheme(ThemeMode::Dark);
        // Names whatever still shows a colour of the light theme. The list must be empty, and its
        // entries go into the failure message.
        const QStringList light = test::lightColoursShown(screen);
        EXPECT_TRUE(light.isEmpty()) << language << ": " << light.join(QLatin1Char('\n')).toStdString();
        scroll->setValue(scroll->maximum());
        test::saveThemeShot(RootNavigator::instance().window(),
                            QStringLiteral("document_page_%1_dark").arg(QLatin1String(language)));
        RootNavigator::instance().pop();
        // The page's task has to end before the next round opens the same document in the other
        // language.
        ASSERT_TRUE(test::waitUntil([&] { return result->done; })) << language;
    }
}

TEST_F(DocumentScreensTest, LeavingTheScreenDuringTheCalendarCallOfAnAttachmentStopsTheAttachment)
{
    signInWithBoat();
    const QString pdf = QDir(QDir::tempPath())
                            .filePath(QStringLiteral("pelorin-left-%1.pdf").arg(QCoreApplication::applicationPid()));
    test::writeTestPdf(pdf);
    pickedFile = pdf;
    std::shared_ptr<test::Awaited<bool>> result;
    // A QPointer becomes null when the screen is deleted, which the test relies on to prove that
    // the screen is really gone.
    QPointer<DocumentDetailsScreen> screen = openInsurance(result);
    ASSERT_TRUE(screen);
    Dialogs::answerNextDateForTesting(QDate(2027, 2, 10));
    QTest::mouseClick(child<QPushButton>(screen, "expiryDateTile"), Qt::LeftButton);

    // The record's save waits on the calendar while the user leaves and the screen is deleted.
    server().service().faults().delayNext({"www.googleapis.com", "/calendar/v3/", "POST"}, std::chrono::seconds(60));
    QTest::mouseClick(child<QPushButton>(screen, "pdfButton"), Qt::LeftButton);
    // One request held means that the save has reached the calendar call and is waiting there, so
    // the user leaves at exactly this point.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    const QString folder = test::taskResult(AccountStorage::current().documentsDirectory());
    ASSERT_EQ(QDir(folder).entryList(QDir::Files).size(), 1); // the copy, not yet recorded
    RootNavigator::instance().pop();
    // Runs only the pending deletions. The screen is deleted while its save is still waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(screen);
    // The waiting save continues without its screen. From here on it must not touch the deleted
    // widget, and it has to clean up the copy by itself.
    server().service().faults().releaseHeld();

    // The form was saved with its calendar event; the attachment was not, and its copy is gone.
    ASSERT_TRUE(test::waitUntil([&] { return QDir(folder).entryList(QDir::Files).isEmpty(); }));
    // The save finishes its own work although the screen is gone: the record and its event belong
    // together.
    ASSERT_TRUE(test::waitUntil([&] { return calendarEvents().size() == 1u; }));
    const Row saved = record("insurance");
    EXPECT_EQ(saved["expiry_date"].toText(), QStringLiteral("2027-02-10T00:00:00.000"));
    EXPECT_TRUE(saved["attachment_path"].isNull());
    // No backup either, because nothing was attached.
    EXPECT_EQ(backups, 0);
    QFile::remove(pdf);
}

TEST_F(DocumentScreensTest, AFailedBackupAfterRemovingAnAttachmentStillRemovesTheFile)
{
    signInWithBoat();
    ExpiryNotificationService::instance().setCalendarEnabled(false);
    const QString png = QDir(QDir::tempPath())
                            .filePath(QStringLiteral("pelorin-photo-%1.png").arg(QCoreApplication::applicationPid()));
    test::writeTestImage(png, "PNG");
    pickedFile = png;
    std::shared_ptr<test::Awaited<bool>> result;
    DocumentDetailsScreen* screen = openInsurance(result);
    ASSERT_TRUE(screen);
    QTest::mouseClick(child<QPushButton>(screen, "photoButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return screen->attachmentPath() && !screen->isBusy(); }));
    QFile::remove(png);
    const QString copy = *screen->attachmentPath();
    // A PNG is kept as it is, not turned into a JPEG.
    EXPECT_TRUE(copy.endsWith(".png"));

    // Switched on only now: attaching makes a backup as well, and that one has to succeed.
    failBackups = true;
    Dialogs::answerNextConfirmForTesting(true);
    QTest::mouseClick(child<QAbstractButton>(screen, "deleteAttachmentButton"), Qt::LeftButton);
    // The message is the last thing to appear, so the file and the record can be checked right
    // after it.
    ASSERT_TRUE(test::waitUntil([&] { return !TransientBar::visibleText(&RootNavigator::instance()).isEmpty(); }));
    EXPECT_EQ(TransientBar::visibleText(&RootNavigator::instance()),
              QStringLiteral("Error: Bad state: Backup failed: offline"));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(record("insurance")["attachment_path"].isNull());
}

TEST_F(DocumentScreensTest, WithoutACameraTheCameraButtonSaysSo)
{
    signInWithBoat();
    std::shared_ptr<test::Awaited<bool>> result;
    DocumentDetailsScreen* screen = openInsurance(result);
    ASSERT_TRUE(screen);
    QTest::mouseClick(child<QPushButton>(screen, "cameraButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return !TransientBar::visibleText(&RootNavigator::instance()).isEmpty(); }));
    // This machine has no camera; where one exists the capture dialog opens instead.
    if (!screen->findChild<QWidget*>("cameraCaptureDialog")) {
        EXPECT_EQ(TransientBar::visibleText(&RootNavigator::instance()),
                  QStringLiteral("Error: No camera was found on this computer."));
    }
}

TEST_F(DocumentScreensTest, CardsShowTheStatusOfTheBoatsRecords)
{
    signInWithBoat();
    // Twenty days before the clocks go forward: 5 April is 16 calendar days ahead.
    time().setNow(QDateTime(QDate(2027, 3, 20), QTime(12, 0), Qt::LocalTime));
    AccountDatabase& service = AccountDatabase::instance();
    // Insurance is 16 days ahead and so just in the range of "Expiring soon"; tepai ended the day
    // before and is expired. The other cards have no row and show the defaults of the catalogue.
    test::taskResult(DocumentRecords::saveDocumentRecord(service,
                                                         Row{{"boat_id", boat},
                                                             {"document_key", "insurance"},
                                                             {"category_id", "documents"},
                                                             {"enabled", 1},
                                                             {"expiry_date", "2027-04-05T00:00:00.000"},
                                                             {"no_expiry", 0},
                                                             {"updated_at", "2026-12-16T12:00:00.000"}}));
    test::taskResult(DocumentRecords::saveDocumentRecord(service,
                                                         Row{{"boat_id", boat},
                                                             {"document_key", "tepai"},
                                                             {"category_id", "documents"},
                                                             {"enabled", 1},
                                                             {"expiry_date", "2027-03-19T00:00:00.000"},
                                                             {"no_expiry", 0},
                                                             {"updated_at", "2026-12-16T12:00:00.000"}}));
    // With a category given, the screen opens on the cards of that category instead of the grid.
    auto* screen = new DocumentsSetupScreen("en", boat, "Αύρα", QStringLiteral("documents"));
    RootNavigator::instance().push(screen);
    // Set once the records of the boat are read; before that the cards could show statuses without
    // them.
    ASSERT_TRUE(test::waitUntil([&] { return screen->loadedBoatId().has_value(); }));
    QCoreApplication::processEvents();
    const auto status = [&](const char* key) {
        // No card gives an empty text, so a missing card fails the comparison and does not end the
        // program.
        auto* card = screen->findChild<QWidget*>(QStringLiteral("documentCard_") + key);
        return card ? card->findChild<QLabel*>("documentStatus")->text() : QString();
    };
    EXPECT_TRUE(status("insurance").endsWith("Expiring soon")) << status("insurance").toStdString();
    EXPECT_TRUE(status("tepai").endsWith("Expired"));
    // Neither of the last two has a stored date. Nationality is permanent by its default, while
    // eepsepa merely has none yet, and the two texts differ.
    EXPECT_TRUE(status("nationality").endsWith("No expiry"));
    EXPECT_TRUE(status("eepsepa").endsWith("No expiry date"));
    EXPECT_FALSE(screen->findChild<QWidget*>("documentCard_hand_flares")); // another category

    // The grid shows every category; the medical cell opens the boat's medical kit.
    registerSafetyRoutes();
    // The medical cell opens its page by route, so the route has to be registered before the
    // click.
    registerMedicalKitRoutes();
    registerNauticalReferenceRoutes();
    auto* grid = new DocumentsSetupScreen("el", boat, "Αύρα");
    RootNavigator::instance().push(grid);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->findChildren<QAbstractButton*>(QRegularExpression("^categoryCard_")).size(), 7);
    auto* medical = grid->findChild<QAbstractButton*>("categoryCard_medical");
    ASSERT_TRUE(medical);
    medical->click();
    ASSERT_TRUE(
        test::waitUntil([] { return RootNavigator::instance().currentPage()->objectName() == "medicalKitScreen"; }));
    EXPECT_EQ(RootNavigator::instance().currentPage()->findChild<QLineEdit*>("medicalSearchField")->placeholderText(),
              QString::fromUtf8("Αναζήτηση σε όλο το φαρμακείο..."));
}

TEST_F(DocumentScreensTest, AMemberSeesTheMedicalCellUnderTheKitsReadRightAndTheOthersUnderTheDocumentsOne)
{
    signInWithBoat();
    // Seven cells in total: six hang on the right to read documents and the medical one on its own
    // right. Hence 6 for documents alone, 1 for medical alone, 7 for both and none without a
    // right.
    const struct {
        const char* permissions;
        int cells;
        bool medical;
    } cases[] = {
        {R"({"medical.read":true})", 1, true},
        {R"({"documents.read":true})", 6, false},
        {R"({"documents.read":true,"medical.read":true})", 7, true},
        {R"({})", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.permissions);
        auto* host = new QWidget;
        // The scope is placed on the host before the grid is made as its child, so the grid can
        // find the member's rights when it builds its cells.
        BoatDatabaseScope::place(
            host,
            test::scopeFields(test::boatRecord(QByteArray(R"({"owner":false,"permissions":)") + c.permissions + "}"),
                              &AccountDatabase::instance()));
        auto* grid = new DocumentsSetupScreen("en", boat, "Aura", std::nullopt, std::nullopt, host);
        RootNavigator::instance().push(host);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->findChildren<QAbstractButton*>(QRegularExpression("^categoryCard_")).size(), c.cells);
        EXPECT_EQ(grid->findChild<QAbstractButton*>("categoryCard_medical") != nullptr, c.medical);
        // Takes the host with its grid off the stack, so the next case starts from the root page
        // again.
        RootNavigator::instance().popUntilRoot();
        QCoreApplication::processEvents();
    }
}

TEST_F(DocumentScreensTest, TheDocumentsScreenSaysItsLoadFailedInsteadOfShowingNoExpiryEverywhere)
{
    signInWithBoat();
    Database* db = test::taskResult(AccountDatabase::instance().databaseForTesting());
    db->execute(QStringLiteral("ALTER TABLE document_records RENAME TO document_records_away"));
    // Runs once without a category, for the grid, and once for the cards of one category. Both
    // have to admit the failure.
    for (const std::optional<QString>& category :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("documents"))}) {
        SCOPED_TRACE(category.value_or(QStringLiteral("grid")).toStdString());
        auto* screen = new DocumentsSetupScreen("el", boat, "Αύρα", category);
        RootNavigator::instance().push(screen);
        ASSERT_TRUE(test::waitUntil([&] { return screen->loadError().has_value(); }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(child(screen, "loadFailurePanel")->isVisibleTo(screen));
        EXPECT_EQ(child<QLabel>(screen, "loadErrorHeading")->text(),
                  QString::fromUtf8("Δεν ήταν δυνατή η ανάγνωση των εγγράφων του σκάφους."));
        EXPECT_EQ(child<QPushButton>(screen, "retryButton")->text(), QString::fromUtf8("Επανάληψη"));
        // SQLite's English message stays in the debug line; the Greek page says it in Greek.
        EXPECT_EQ(child<QLabel>(screen, "loadError")->text(),
                  QString::fromUtf8("Σφάλμα της βάσης δεδομένων αυτής της συσκευής."));
        // Neither the cards nor the categories show catalogue defaults as if they were the boat's.
        for (QWidget* card : screen->findChildren<QWidget*>(QRegularExpression("^(documentCard|categoryCard)_")))
            EXPECT_FALSE(card->isVisibleTo(screen)) << card->objectName().toStdString();
        // No boat counts as loaded, so code that waits for a loaded boat does not go on with
        // defaults.
        EXPECT_FALSE(screen->loadedBoatId());
    }

    db->execute(QStringLiteral("ALTER TABLE document_records_away RENAME TO document_records"));
    // The page on top is the one pushed last, that is, the cards of the documents category. That
    // is why an insurance card is expected after the retry.
    auto* screen = qobject_cast<DocumentsSetupScreen*>(RootNavigator::instance().currentPage());
    QTest::mouseClick(child<QPushButton>(screen, "retryButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return screen->loadedBoatId().has_value(); }));
    test::runDeferredDeletes();
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->loadError());
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("loadFailurePanel")));
    EXPECT_TRUE(child(screen, "documentCard_insurance")->isVisibleTo(screen));
}

TEST_F(DocumentScreensTest, AReminderOfAnotherAccountsBoatOpensNothing)
{
    signInWithBoat();
    // The boat and its document exist here under the same number, so nothing but the different
    // uuid in the reminder can stop it.
    test::taskResult(DocumentRecords::saveDocumentRecord(AccountDatabase::instance(),
                                                         Row{{"boat_id", boat},
                                                             {"document_key", "insurance"},
                                                             {"category_id", "documents"},
                                                             {"enabled", 1},
                                                             {"updated_at", "2026-12-16T12:00:00.000"}}));
    // With no screen open the current page is the root, and it stands for the fleet page from
    // which a reminder is opened.
    QWidget* fleet = RootNavigator::instance().currentPage();
    const QString payload = QString::fromUtf8(JsonValue(JsonValue::Members{{"type", "document"},
                                                                           {"boatId", boat},
                                                                           {"key", "insurance"},
                                                                           {"label", "Insurance Policy"},
                                                                           {"boatUuid", "another-account"}})
                                                  .serialize());
    auto routed = test::awaitInBackground(
        DocumentDetailsScreen::openFromReminder(fleet, payload, QStringLiteral("en")));
    ASSERT_TRUE(test::waitUntil([&] { return routed->done; }));
    EXPECT_FALSE(routed->value);
    // Nothing was pushed; the user stays on the page and gets a message.
    EXPECT_EQ(RootNavigator::instance().depth(), 1);
    EXPECT_EQ(TransientBar::visibleText(fleet), QStringLiteral("This reminder item is no longer available."));
}

TEST_F(DocumentScreensTest, AMedicalReminderOpensTheMedicineEditorByRouteWithTheCatalogueItem)
{
    signInWithBoat();
    QVariantMap opened;
    // Keeps the arguments and shows an empty page, so the test checks what the editor would be
    // given without building the editor.
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMedicineDetails), [&](const QVariant& arguments) {
        opened = arguments.toMap();
        return new QWidget;
    });
    QWidget* fleet = RootNavigator::instance().currentPage();
    // The boat's real uuid; with another one the reminder would be refused, as in the test above.
    const QString uuid = *test::taskResult(BoatRecords::getBoat(AccountDatabase::instance(), boat))->uuid();
    struct Case {
        const char* language;
        const char* code;
        MedicineDetailsArguments expected;
    };
    // The reminder carries only a code; name and amounts are looked up in the catalogue and the
    // name follows the language. The cases cover an item with both texts at the end, one with the
    // first alone, and one with neither.
    const Case cases[] = {
        {"el",
         "A20",
         {boat, "el", "A20", QString::fromUtf8("ΠΑΡΑΚΕΤΑΜΟΛΗ 500MG"), 100, QStringLiteral("100"),
          QStringLiteral("20")}},
        {"en", "A2", {boat, "en", "A2", "Anaesthetic eye drops", 5, QStringLiteral("5"), std::nullopt}},
        {"en", "M1", {boat, "en", "M1", "Cardiocirculatory - Sympathomimetics", 5, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Emptied for each case, or the wait below would be satisfied by the arguments of the case
        // before.
        opened.clear();
        const QString payload = QString::fromUtf8(
            JsonValue(JsonValue::Members{{"type", "medical"}, {"boatId", boat}, {"code", c.code}, {"boatUuid", uuid}})
                .serialize());
        auto routed = test::awaitInBackground(
            DocumentDetailsScreen::openFromReminder(fleet, payload, QString::fromLatin1(c.language)));
        ASSERT_TRUE(test::waitUntil([&] { return !opened.isEmpty(); }));
        // The arguments travel as a map and are rebuilt here, so a field lost on the way would
        // show as a difference.
        EXPECT_EQ(MedicineDetailsArguments::fromMap(opened), c.expected);
        EXPECT_EQ(RootNavigator::instance().depth(), 2);
        EXPECT_TRUE(TransientBar::visibleText(fleet).isEmpty());
        RootNavigator::instance().pop();
        // The reminder's task waits for the opened page and ends once that is popped. It gives
        // false, as no document was saved.
        ASSERT_TRUE(test::waitUntil([&] { return routed->done; }));
        EXPECT_FALSE(routed->value);
    }
}
