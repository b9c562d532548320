/*
 * Drives the boat hub and transfer screens by clicking their widgets, with the file picker and
 * share sheet replaced by handlers that record what they were asked and answer at once. A test
 * fills the database or writes a sealed file, pushes a screen on the shared navigator, and then
 * waits on the section's state, since key derivation and file work finish later than the click.
 * Files that the screens write are opened, and files that they read are made, with the OpenSSL
 * helpers of the test support. Recorded arguments, visible texts and the refresh counter are then
 * compared with what the user should see.
 */
#include "app/account/account_storage.h"
#include "app/core/platform_channels.h"
#include "app/store/database.h"
#include "app/transfer/boat_export_service.h"
#include "app/transfer/boat_transfer_hub_screen.h"
#include "app/transfer/boat_transfer_screen.h"
#include "app/transfer/transfer_export_section.h"
#include "app/transfer/transfer_import_section.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/app/store/record_test.h"
#include "tests/app/transfer/transfer_test_support.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

using namespace pelorin;

namespace {

// Contains spaces inside but none at the ends, so tests can pad it and tell outer trimming from
// the removal of inner spaces.
const QString kScreenPassword = QStringLiteral("a long transfer password");

// Sits on the record test's database and temporary root. The channel handlers write into its
// fields, so a test reads the fields only after waiting for the action that fills them.
class BoatTransferScreensTest : public test::ScreenTest<test::RecordTest> {
protected:
    // The base set-up has to run first, because the documents folder is asked from the current
    // account storage. Handlers are registered before the registry is attached, and the navigator
    // gets a root page before it is shown.
    void SetUp() override
    {
        ScreenTest::SetUp();
        documents = test::taskResult(AccountStorage::current().documentsDirectory());
        // One handler serves both saving and picking. A save request is kept whole and answered
        // with a fixed path, but nothing is written there: the test takes the bytes from the
        // arguments.
        channels.setHandler(channels::kFilePicker,
                            [this](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
            const QVariantMap map = arguments.toMap();
            if (method == channels::file_picker::kSaveFile) {
                saved = map;
                reply(root() + QStringLiteral("/chosen.boatbackup"));
                return;
            }
            // One entry is added per pick request. A request without a filter adds an empty
            // string, so a retry without extensions stays visible in the list.
            pickerExtensions << map.value(QStringLiteral("extensions")).toStringList().join(QLatin1Char(','));
            // Imitates a platform that rejects unknown extensions: only a filtered request fails,
            // and the same request without a filter goes through.
            if (refuseFilter && !map.value(QStringLiteral("extensions")).toStringList().isEmpty())
                return reply(engine::ChannelFailure{QStringLiteral("error"), QStringLiteral("No filter here")});
            reply(QVariant(QStringList{pickedFile}));
        });
        // The file is read inside the call, before the reply, because the export test expects its
        // folder to be gone soon after sharing.
        channels.setHandler(channels::kShare,
                            [this](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
            shared = arguments.toMap();
            QFile file(shared.value(QStringLiteral("paths")).toStringList().value(0));
            file.open(QIODevice::ReadOnly);
            sharedBytes = file.readAll();
            reply(QVariantMap{{QStringLiteral("status"), QStringLiteral("success")}});
        });
        PlatformChannels::instance().attach(&channels);
        auto& navigator = RootNavigator::instance();
        navigator.resize(QSize(600, 900));
        navigator.setRoot(new QWidget);
        navigator.show();
    }
    // Screens are closed while the channels are still attached. The registry is a member of the
    // fixture, so it has to be detached before the fixture is destroyed, or the singleton would
    // keep a dangling pointer.
    void TearDown() override
    {
        closeScreens();
        PlatformChannels::instance().attach(nullptr);
        ScreenTest::TearDown();
    }

    // Pushes a hub whose callback counts refreshes, then waits until loading ends, because the
    // boat cards and the empty notice are looked up right afterwards.
    BoatTransferHubScreen* openHub()
    {
        auto* hub = new BoatTransferHubScreen(QStringLiteral("en"), [this]() -> QCoro::Task<> {
            ++refreshes;
            co_return;
        });
        RootNavigator::instance().push(hub);
        EXPECT_TRUE(test::waitUntil([hub] { return !hub->isLoading(); }));
        return hub;
    }
    // Looks a widget up by object name and puts that name into the failure text, so a renamed
    // widget is easy to spot. The type defaults to a button, as most lookups here are followed by
    // a click.
    template <typename T = QAbstractButton> static T* child(QWidget* screen, const QString& name)
    {
        T* found = screen->findChild<T*>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    // Gives null when the page on top is of another type, which is how a test notices that a click
    // opened nothing.
    static BoatTransferScreen* transferOnTop()
    {
        return qobject_cast<BoatTransferScreen*>(RootNavigator::instance().currentPage());
    }

    QString documents;
    engine::MethodChannelRegistry channels;
    // Path that the picker answers with; a test sets it before it clicks the select button.
    QString pickedFile;
    bool refuseFilter = false;
    QStringList pickerExtensions;
    QVariantMap saved;
    QVariantMap shared;
    QByteArray sharedBytes;
    // Counts calls of the hub's callback. Tests expect exactly 1 after a visit, so a second call
    // made before the check fails them too.
    int refreshes = 0;
};

// Follows one export through password rules, creation, saving, sharing, reset and return. The
// steps share one screen and build on each other: the bytes saved first are the reference for the
// shared file.
TEST_F(BoatTransferScreensTest, ExportsABoatAndHandsTheFileToSaveAndShare)
{
    const test::FilledBoat boat = test::fillTransferBoat(database(), documents, QStringLiteral("M/Y Alpha"));
    BoatTransferHubScreen* hub = openHub();
    child(hub, QStringLiteral("boatCard_%1").arg(boat.boatId))->click();
    BoatTransferScreen* screen = transferOnTop();
    ASSERT_TRUE(screen);
    TransferExportSection* section = screen->exportSection();
    ASSERT_TRUE(section);

    auto* password = child<QLineEdit>(screen, QStringLiteral("transferPassword"));
    // The field comes already filled with 19 characters, masked and rated strong, before the test
    // types anything.
    EXPECT_EQ(password->text().size(), 19);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("strengthText"))->text(), QStringLiteral("Strength: Strong"));

    // With its spaces this text has 13 characters, without them 11. The refusal therefore shows
    // that the length is measured after trimming, against the minimum of 12.
    password->setText(QStringLiteral(" 12345678901 "));
    child(screen, QStringLiteral("createBoatBackup"))->click();
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("exportError"))->text(),
              QStringLiteral("Password must be at least 12 characters."));

    // The padded password must end up trimmed both on the clipboard and in the key. The field
    // itself keeps the spaces, as the check after the reset shows.
    password->setText(QLatin1Char(' ') + kScreenPassword + QLatin1Char(' '));
    child(screen, QStringLiteral("createBoatBackup"))->click();
    // Allows 15 seconds, since deriving the key takes 600000 rounds and may be slow on a busy
    // machine.
    ASSERT_TRUE(test::waitUntil([section] { return section->hasExportedFile(); }, 15000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kScreenPassword);
    EXPECT_EQ(TransientBar::visibleText(screen), QStringLiteral("✅ Export complete! Password copied."));
    EXPECT_EQ(section->exportedFileName(), BoatExportService::suggestedFilename(QStringLiteral("M/Y Alpha")));

    child(screen, QStringLiteral("saveBoatBackup"))->click();
    ASSERT_TRUE(test::waitUntil([this] { return !saved.isEmpty(); }));
    EXPECT_EQ(saved.value(QStringLiteral("fileName")).toString(), section->exportedFileName());
    EXPECT_EQ(saved.value(QStringLiteral("title")).toString(), QStringLiteral("Save .boatbackup"));
    const QByteArray file = saved.value(QStringLiteral("bytes")).toByteArray();
    // Opening with the unpadded password proves two things at once: the container has the agreed
    // layout, and the key came from the trimmed text. A wrong key would give an empty array.
    EXPECT_FALSE(test::openTransferWithOpenSsl(file, kScreenPassword).isEmpty());
    EXPECT_TRUE(test::waitUntil(
        [screen] { return TransientBar::visibleText(screen).startsWith(QStringLiteral("✅ Saved: ")); }));

    child(screen, QStringLiteral("shareBoatBackup"))->click();
    ASSERT_TRUE(test::waitUntil([this] { return !shared.isEmpty(); }));
    const QString sharedPath = shared.value(QStringLiteral("paths")).toStringList().value(0);
    EXPECT_EQ(QFileInfo(sharedPath).fileName(), section->exportedFileName());
    // Sharing must hand over the very bytes that were saved. A second encryption with a fresh salt
    // or nonce would differ here.
    EXPECT_EQ(sharedBytes, file);
    EXPECT_EQ(shared.value(QStringLiteral("mimeTypes")).toStringList(),
              QStringList{QStringLiteral("application/octet-stream")});
    EXPECT_EQ(shared.value(QStringLiteral("subject")).toString(), QStringLiteral("Pelorin — M/Y Alpha"));
    EXPECT_EQ(shared.value(QStringLiteral("text")).toString(),
              QStringLiteral("Boat transfer file for M/Y Alpha. Password sent separately."));
    EXPECT_FALSE(shared.value(QStringLiteral("text")).toString().contains(kScreenPassword));
    // The parent folder of the shared file has to vanish, not just the file. The test waits for
    // this because the removal may come after the share reply.
    ASSERT_TRUE(test::waitUntil([&sharedPath] { return !QFileInfo::exists(QFileInfo(sharedPath).path()); }));

    child(screen, QStringLiteral("newExport"))->click();
    EXPECT_FALSE(section->hasExportedFile());
    EXPECT_EQ(password->text(), QLatin1Char(' ') + kScreenPassword + QLatin1Char(' '));

    // Leaving the transfer screen is what makes the hub call its refresh callback; the wait allows
    // for that call arriving later.
    RootNavigator::instance().pop();
    EXPECT_TRUE(test::waitUntil([this] { return refreshes == 1; }));
}

// Walks an import from an empty database through a refused filter, a missing password and a wrong
// one to success. The failed attempts come first so that the last one also proves that the screen
// recovers.
TEST_F(BoatTransferScreensTest, ImportsAPickedFileAfterPreviewAndClosesWithTheNewBoat)
{
    // A minimal payload with one boat and one document. These give the counts checked later:
    // "Documents: 1" in the question and "2 records, 0 attachments" in the result.
    const QByteArray payload = test::withTransferChecksum(QByteArray(
        R"({"manifest":{"version":"1.0","format":"boatbackup","created_at":"2026-12-01T10:00:00.000Z","boat_name":"Aurora","vessel_type":"Catamaran"},)"
        R"("boat":{"name":"Aurora","vessel_type":"Catamaran"},)"
        R"("documents":[{"id":7,"document_key":"registration","category_id":"ship","updated_at":"2026-11-30T09:00:00.000"}],)"
        R"("service_records":[],"service_history":[],"attachments":{}})"));
    pickedFile = root() + QStringLiteral("/Aurora_2026-12-01.boatbackup");
    QFile written(pickedFile);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    // The fixed salt of 16 bytes and nonce of 12 bytes fit the container's layout and make the
    // file the same on each run.
    written.write(test::sealTransferWithOpenSsl(kScreenPassword, QByteArray(16, 's'), QByteArray(12, 'n'), payload));
    written.close();
    refuseFilter = true;

    BoatTransferHubScreen* hub = openHub();
    EXPECT_TRUE(hub->findChild<QWidget*>(QStringLiteral("noBoats")));
    child(hub, QStringLiteral("importEntry"))->click();
    BoatTransferScreen* screen = transferOnTop();
    ASSERT_TRUE(screen);
    // Entering through the import button names no boat, so there is nothing to export and the
    // screen has only its import half.
    EXPECT_FALSE(screen->exportSection());
    TransferImportSection* section = screen->importSection();

    child(screen, QStringLiteral("selectBoatBackup"))->click();
    ASSERT_TRUE(test::waitUntil([section] { return section->hasPickedFile(); }));
    // Two requests are expected, first with the extension and then without, because the handler
    // refuses the filtered one.
    EXPECT_EQ(pickerExtensions, QStringList({QStringLiteral("boatbackup"), QString()}));
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("pickedFileName"))->text(),
              QStringLiteral("Aurora_2026-12-01.boatbackup"));

    child(screen, QStringLiteral("previewImport"))->click();
    // Checked without a wait: an empty password has to be turned down during the click itself,
    // before background work starts.
    EXPECT_EQ(section->errorText(), QStringLiteral("Password is required."));

    child<QLineEdit>(screen, QStringLiteral("filePassword"))->setText(QStringLiteral("not the password"));
    child(screen, QStringLiteral("previewImport"))->click();
    // Both conditions matter. The error text alone could still be the message from the step
    // before, and the end of importing alone would not show that a reason was given.
    ASSERT_TRUE(
        test::waitUntil([section] { return !section->isImporting() && !section->errorText().isEmpty(); }, 10000));
    EXPECT_EQ(section->errorText(), QStringLiteral("Wrong password or file is corrupted."));
    // The picked file survives a wrong password, so the next attempt needs only a new password and
    // no second pick.
    EXPECT_TRUE(section->hasPickedFile());

    // Answers are queued before the click because the dialogs open in the middle of the import.
    // The confirm answer accepts the preview, and choice 0 answers the dialog that reports the new
    // boat.
    Dialogs::answerNextConfirmForTesting(true);
    Dialogs::answerNextChoiceForTesting(0);
    // The leading space must be trimmed here as well, otherwise the derived key would not open the
    // file.
    child<QLineEdit>(screen, QStringLiteral("filePassword"))->setText(QLatin1Char(' ') + kScreenPassword);
    const QPointer<BoatTransferScreen> watched(screen);
    child(screen, QStringLiteral("previewImport"))->click();
    // Success shows as the transfer screen closing by itself. Waiting for the hub to finish
    // loading as well makes the card lookup below valid.
    ASSERT_TRUE(
        test::waitUntil([hub] { return RootNavigator::instance().currentPage() == hub && !hub->isLoading(); }, 15000));
    EXPECT_TRUE(test::waitUntil([this] { return refreshes == 1; }));

    const QList<DialogRequest> asked = Dialogs::requestsForTesting();
    // Two dialogs in total: the wrong password must have failed before any question was asked.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].title, QStringLiteral("Confirm import"));
    EXPECT_TRUE(asked[0].message.contains(QStringLiteral("Catamaran")));
    EXPECT_TRUE(asked[0].message.contains(QStringLiteral("Documents: 1")));
    EXPECT_TRUE(asked[0].message.contains(QStringLiteral("File contains no attachments.")));
    EXPECT_EQ(asked[1].message, QStringLiteral("Boat \"Aurora\" created.\n2 records, 0 attachments."));

    const qint64 newId = database().scalar(QStringLiteral("SELECT id FROM boats WHERE name = 'Aurora'")).toInt();
    EXPECT_TRUE(hub->findChild<QWidget*>(QStringLiteral("boatCard_%1").arg(newId)));
    // The new boat joins the automatic backup at once.
    EXPECT_EQ(backupsAfterDebounce(), 1);
}

TEST_F(BoatTransferScreensTest, AFailedImportShowsItsReasonInARedBoxInSight)
{
    // The import section below the export of a boat: in a low window its reason falls below the
    // fold.
    const test::FilledBoat boat = test::fillTransferBoat(database(), documents, QStringLiteral("M/Y Alpha"));
    pickedFile = root() + QStringLiteral("/Alpha.boatbackup");
    QFile written(pickedFile);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    // The payload holds nothing importable, which does not matter: the wrong password stops the
    // import before the content is read.
    written.write(test::sealTransferWithOpenSsl(kScreenPassword, QByteArray(16, 's'), QByteArray(12, 'n'),
                                                test::withTransferChecksum(R"({"manifest":{}})")));
    written.close();

    // Pairs a language with a window height and the expected reason, so the position is checked
    // with texts of different length.
    struct Case {
        const char* language;
        int windowHeight;
        const char* reason;
    };
    const Case cases[] = {
        {"en", 560, "Wrong password or file is corrupted."},
        {"el", 720, "Ο κωδικός είναι λανθασμένος ή το αρχείο έχει αλλοιωθεί."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        test::switchTheme(ThemeMode::Light);
        RootNavigator::instance().resize(QSize(1280, c.windowHeight));
        // Built directly rather than through the hub, which lets each case choose its language and
        // gives the screen a boat, so the export half pushes the import half down.
        auto* screen = new BoatTransferScreen(boat.boatId, boat.name, std::nullopt, QLatin1String(c.language));
        RootNavigator::instance().push(screen);
        settle();
        TransferImportSection* section = screen->importSection();
        child(screen, QStringLiteral("selectBoatBackup"))->click();
        ASSERT_TRUE(test::waitUntil([section] { return section->hasPickedFile(); }));
        child<QLineEdit>(screen, QStringLiteral("filePassword"))->setText(QStringLiteral("not the password"));
        child(screen, QStringLiteral("previewImport"))->click();
        ASSERT_TRUE(test::waitUntil([section] { return !section->errorText().isEmpty(); }, 10000));
        // Layout and scrolling have to come to rest before positions are measured, since the error
        // box has only just appeared.
        settle();

        auto* box = child<QWidget>(screen, QStringLiteral("importError"));
        EXPECT_TRUE(box->isVisible());
        auto* reason = box->findChild<QLabel*>(QStringLiteral("importErrorText"));
        ASSERT_TRUE(reason);
        EXPECT_EQ(reason->text(), QString::fromUtf8(c.reason));
        auto* area = screen->findChild<QScrollArea*>();
        ASSERT_TRUE(area);
        // Moves the box into viewport coordinates so that scrolling is accounted for. The whole
        // box must fit: in a viewport 500 high, a box at y 460 with height 60 would end at 520 and
        // fail.
        const QRect inViewport(box->mapTo(area->viewport(), QPoint(0, 0)), box->size());
        EXPECT_TRUE(area->viewport()->rect().contains(inViewport))
            << inViewport.y() << "+" << inViewport.height() << " in " << area->viewport()->height();
        // Filled with the theme's error colour, and again after a switch while it is shown.
        for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
            test::switchTheme(mode);
            const QImage drawn = box->grab().toImage();
            // Samples a point 4 pixels from the right edge at half height, away from the rounded
            // ends of the box. For a box of 300 by 40 that is (296, 20).
            EXPECT_EQ(drawn.pixelColor(drawn.width() - 4, drawn.height() / 2).rgb(),
                      AppTheme::current().scheme.errorContainer.rgb());
            test::saveThemeShot(RootNavigator::instance().window(),
                                QStringLiteral("import_error_%1_%2")
                                    .arg(QLatin1String(c.language),
                                         mode == ThemeMode::Dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
        // Each case starts again from the root page, so the next lookup cannot find widgets of the
        // previous screen.
        RootNavigator::instance().pop();
        settle();
    }
    // The theme is shared by the whole process, so the dark one must not leak into later tests.
    test::switchTheme(ThemeMode::Light);
}

// Calls the static text helpers directly, without a screen, to reach failures and stages that are
// hard to hold still in a real run.
TEST_F(BoatTransferScreensTest, TellsSizesStagesAndFailuresInTheScreensWords)
{
    // Sizes are divided by 1024 and shown with one decimal: 12600 / 1024 is 12.30, hence 12.3.
    // Zero keeps the same form instead of getting a special text.
    EXPECT_EQ(TransferImportSection::sizeText(12600), QStringLiteral("12.3 KB"));
    EXPECT_EQ(TransferImportSection::sizeText(0), QStringLiteral("0.0 KB"));
    // The exception carries the text "x", which must not appear: for import failures the status
    // alone picks the words.
    EXPECT_EQ(TransferImportSection::errorMessageForStatus(
                  BoatImportException(BoatImportStatus::corrupted, QStringLiteral("x")), QStringLiteral("el")),
              QStringLiteral("Το αρχείο είναι κατεστραμμένο."));
    EXPECT_EQ(TransferImportSection::errorMessageForStatus(
                  BoatImportException(BoatImportStatus::error, QStringLiteral("x")), QStringLiteral("en")),
              QStringLiteral("Unknown error."));
    // An exception that is not an import failure has no status to translate, so its own text is
    // shown behind the "Error: " prefix.
    EXPECT_EQ(TransferImportSection::errorMessageForStatus(StateError(QStringLiteral("offline")), QStringLiteral("en")),
              QStringLiteral("Error: Bad state: offline"));
    EXPECT_EQ(TransferExportSection::exportStageLabel(BoatExportStage::encrypting, QStringLiteral("el")),
              QStringLiteral("Κρυπτογράφηση..."));
    EXPECT_EQ(TransferImportSection::importStageLabel(BoatImportStage::importingDatabase, QStringLiteral("en")),
              QStringLiteral("Importing to database..."));
}

} // namespace
