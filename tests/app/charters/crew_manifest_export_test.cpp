/*
 * Drives the crew list export as an owner would and reads back the workbook that reaches the share
 * channel. The helpers prepare the cloud side by switching accounts: the owner creates a workspace
 * and invites, and members accept, save a profile and set their consent. openCharters then adds a
 * local boat with one charter and shows its page, where pressCrew opens the dialog. The workspace
 * id feeds the manifest calls, and the share handler fills the list that sharedSheet reads.
 * Whoever signed in last stays signed in, so the order of helper calls decides who acts next.
 */
#include "app/account/platform_callable.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/charters/crew_manifest_export.h"
#include "app/charters/workbook_archive.h"
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/crew/crew_access_service.h"
#include "app/store/account_database.h"
#include "app/store/account_database_cache.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Sent to the cloud as the requestId of createBoat and stored locally as the boat's uuid, so both
// sides carry the same value for one boat.
const QString kBoatUuid = QStringLiteral("0b6f7d7e-4a1c-4c55-9d3e-2f1a9c8b7e10");
const QString kCharterUuid = QStringLiteral("5d1c2a90-7b3e-4f6a-8c21-9e0d4b7a6f13");
const QString kCrewExportSheet = QStringLiteral("xl/worksheets/sheet1.xml");

JsonValue crewExportObject(std::initializer_list<std::pair<const char*, JsonValue>> members)
{
    JsonValue value = JsonValue::object();
    for (const auto& [key, item] : members)
        value.insert(QString::fromUtf8(key), item);
    return value;
}

// The inline text of each cell by reference ("A2"), as an XML reader gives it back.
QMap<QString, QString> crewExportCells(const QByteArray& sheet)
{
    // A cell gets an entry only when it has a text element, so a missing key means no text was
    // written there, not that the text was empty.
    QMap<QString, QString> cells;
    QXmlStreamReader reader(sheet);
    QString ref;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // The reference is kept until the next cell starts, which ties a text element to the cell
        // around it. Text met before the first cell is skipped because the reference is still
        // empty.
        if (reader.name() == QLatin1String("c"))
            ref = reader.attributes().value(QStringLiteral("r")).toString();
        else if (reader.name() == QLatin1String("t") && !ref.isEmpty())
            cells.insert(ref, reader.readElementText());
    }
    // The reader also reports its end when it hits malformed XML, so without this check a broken
    // sheet would pass as one with fewer cells.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return cells;
}

// The owner's charters page of a local boat against pelorin-cloud, with crew who keep their own
// identity and consent, and a share sheet that keeps each file it is handed.
class CrewManifestExportTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Account databases open in memory, so the rows a test inserts never reach a file on disk.
        AccountDatabaseCache::instance().setOpenerForTesting(
            [](DatabaseAccount) -> QCoro::Task<std::unique_ptr<Database>> {
                co_return DatabaseOpener::openInMemory();
            });
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        // Stands in for the platform's share sheet. The bytes are read before the reply goes out,
        // because the exporter removes its copy once sharing is over; reading later would find no
        // file.
        channels().setHandler(channels::kShare,
                              [this](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
            // Without a path this is an empty string, the open fails and nothing is recorded. The
            // reply still says success, so a test notices such a case by the list staying empty.
            const QString path = arguments.toMap().value(QStringLiteral("paths")).toStringList().value(0);
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                shared.append({path, file.readAll()});
            reply(QVariantMap{{QStringLiteral("status"), QStringLiteral("success")}});
        });
        // openCharters pushes its screen onto this navigator, so a root has to be in place first.
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
    }
    void TearDown() override
    {
        // Pending deletions run before the screens close, and the base class, set up first, is
        // torn down last.
        test::runDeferredDeletes();
        closeScreens();
        AssetBundle::resetForTesting();
        ScreenTest::TearDown();
    }

    // Runs the operation as whoever is signed in at that moment and waits for its result, so
    // callers sign in the right account first.
    JsonValue crew(const QString& op, JsonValue arguments = JsonValue::object())
    {
        return test::taskResult(CrewAccessService::instance().call(op, std::move(arguments)));
    }
    // Adds the workspace id as boatId in front of the given arguments, so callers pass just what
    // differs. createWorkspace must have run, otherwise the id sent is empty.
    JsonValue manifest(const QString& op, JsonValue::Members arguments)
    {
        arguments.insert(arguments.begin(), {QStringLiteral("boatId"), JsonValue(workspace)});
        return test::taskResult(CrewManifestExport::call(op, std::move(arguments)));
    }
    // The owner's workspace for the local boat.
    void createWorkspace()
    {
        signIn(QStringLiteral("owner@example.com"));
        workspace = crew(QStringLiteral("createBoat"),
                         crewExportObject({{"requestId", kBoatUuid}, {"name", "Thalassa"}}))
                        .value(QStringLiteral("id"))
                        .toString();
    }
    // A member who accepted the owner's invitation and saved a profile; answers the uid.
    QString member(const char* email, const char* first, const char* sex)
    {
        // The previous call may have left another member signed in, and the invitation has to come
        // from the owner.
        signIn(QStringLiteral("owner@example.com"));
        crew(QStringLiteral("invite"),
             crewExportObject({{"boatId", workspace}, {"email", email}, {"role", "crew"}, {"crewTitle", "deckhand"}}));
        // From here on the calls act as the invited person. The address must match the one
        // invited, or the list of invitations below would have no entry for front() to return.
        const QString uid = signIn(QString::fromUtf8(email)).user->uid;
        crew(QStringLiteral("acceptInvite"),
             crewExportObject({{"inviteId",
                                crew(QStringLiteral("listInvites"))
                                    .value(QStringLiteral("invites"))
                                    .items()
                                    .front()
                                    .value(QStringLiteral("id"))}}));
        // The family name is the same for everyone, so an exported name reads like "Nikos Pappa".
        // Sex is the one identity field that callers vary besides the first name; "X" gives a
        // profile that cannot be chosen for the manifest.
        test::taskResult(PlatformCallable(QStringLiteral("privateCrewProfile"))
                             .call(crewExportObject({{"op", "save"},
                                                     {"profile",
                                                      crewExportObject({{"firstName", first},
                                                                        {"lastName", "Pappa"},
                                                                        {"birthDate", "1990-03-05"},
                                                                        {"birthPlace", "Syros"},
                                                                        {"nationality", "GRC"},
                                                                        {"documentNumber", "AK123"},
                                                                        {"sex", sex},
                                                                        {"documentType", "id"}})}})));
        return uid;
    }
    // Consent is set from the member's own account, which stays signed in afterwards. A test that
    // goes on as the owner has to sign in again or call openCharters, which does so itself.
    void consent(const char* email, bool allowed)
    {
        signIn(QString::fromUtf8(email));
        manifest(QStringLiteral("setConsent"), {{QStringLiteral("allowed"), JsonValue(allowed)}});
    }

    // The owner's local boat with one charter, on its charters page.
    BoatFinancesScreen* openCharters(const QString& boatUuid)
    {
        // Must come before the account's database is requested: after member or consent the
        // current account is a crew member, and the boat belongs in the owner's database.
        signIn(QStringLiteral("owner@example.com"));
        Database& db = *test::taskResult(AccountDatabase::instance().databaseForTesting());
        const qint64 boat = db.insert(QStringLiteral("boats"),
                                      Row{{"name", "Thalassa"},
                                          {"uuid", boatUuid},
                                          {"created_at", "2026-01-01T00:00:00.000Z"},
                                          {"updated_at", "2026-01-01T00:00:00.000Z"}});
        // The start date comes back as the date prefilled in the dialog and, if left alone, as the
        // embarkation date in the sheet.
        test::addRow(db, QStringLiteral("boat_charters"),
                     Row{{"uuid", kCharterUuid},
                         {"boat_id", boat},
                         {"start_date", "2026-06-01"},
                         {"customer_name", "Ms Nikolaou"}});
        auto* screen = new BoatFinancesScreen(boat, false, true, std::nullopt);
        RootNavigator::instance().push(screen);
        // The charter card's buttons are looked up right after this returns, so the load has to be
        // over and the events it queued handled.
        EXPECT_TRUE(test::waitUntil([&] { return !screen->loading(); }));
        QCoreApplication::processEvents();
        return screen;
    }
    // The card's "Crew", then the dialog or the bar's message, whichever comes.
    ModalOverlay* pressCrew(BoatFinancesScreen* screen)
    {
        // With a single charter on the page the first button of this name is the right one.
        auto* button = screen->findChild<QPushButton*>(QStringLiteral("charterCrewButton"));
        EXPECT_TRUE(button);
        if (!button)
            return nullptr;
        button->click();
        ModalOverlay* overlay = nullptr;
        // Either outcome ends the wait, so a refusal does not cost the full five seconds. The
        // overlay is assigned inside the condition and stays null when only the bar speaks or the
        // time runs out, and callers then print the bar's text.
        test::waitUntil(
            [&] { return (overlay = ModalOverlay::topmost(screen)) || !TransientBar::visibleText(screen).isEmpty(); },
            5000);
        return overlay;
    }
    // Finds a member's check box by the uid stored as a property on it, since all the boxes share
    // one object name. Answers null when that member is not listed.
    static QCheckBox* box(ModalOverlay* overlay, const QString& uid)
    {
        for (QCheckBox* check : overlay->findChildren<QCheckBox*>(QStringLiteral("crewManifestCheck"))) {
            if (check->property("uid").toString() == uid)
                return check;
        }
        return nullptr;
    }
    // The worksheet of the workbook last shared, after checking that every part still reads.
    QByteArray sharedSheet()
    {
        EXPECT_FALSE(shared.isEmpty());
        // The expectation above does not stop the function, and last() on an empty list would be
        // invalid.
        if (shared.isEmpty())
            return {};
        EXPECT_TRUE(shared.last().first.endsWith(QStringLiteral("/crew_manifest.xlsx")))
            << shared.last().first.toStdString();
        const std::vector<WorkbookEntry> entries = readWorkbookEntries(shared.last().second);
        // Reads each part to its end, because a syntax error shows only once the reader gets
        // there. A part damaged while the archive was rewritten is reported by name.
        for (const WorkbookEntry& entry : entries) {
            QXmlStreamReader xml(entry.data);
            while (!xml.atEnd())
                xml.readNext();
            EXPECT_FALSE(xml.hasError()) << entry.name.toStdString() << ": " << xml.errorString().toStdString();
        }
        return workbookEntry(entries, kCrewExportSheet).data;
    }

    // Cloud id of the boat, empty until createWorkspace fills it.
    QString workspace;
    // Path and content of each shared file, oldest first. The content is kept because the path no
    // longer leads to a file after the export.
    QList<std::pair<QString, QByteArray>> shared;
};

} // namespace

TEST_F(CrewManifestExportTest, TheOwnerExportsOnlyConsentingCompleteCrewFromTheCharterCard)
{
    createWorkspace();
    // The name holds the literal characters "&lt;", so a writer that skipped escaping would turn
    // them into "<" when the sheet is read back.
    const QString maria = member("maria@example.com", "Maria &lt;", "F");
    const QString nikos = member("nikos@example.com", "Nikos", "M");
    const QString eleni = member("eleni@example.com", "Eleni", "F");
    const QString petros = member("petros@example.com", "Petros", "X");
    consent("maria@example.com", true);
    consent("nikos@example.com", true);
    consent("petros@example.com", true);

    BoatFinancesScreen* screen = openCharters(kBoatUuid);
    // The children come back in the order they were added, so the list shows that the crew button
    // precedes the passengers button on the card.
    QStringList order;
    for (QPushButton* button :
         screen->findChild<QWidget*>(QStringLiteral("charterCardButtons"))->findChildren<QPushButton*>())
        order << button->objectName();
    EXPECT_EQ(order.value(0), QStringLiteral("charterCrewButton"));
    EXPECT_EQ(order.value(1), QStringLiteral("charterPassengersButton"));

    ModalOverlay* overlay = pressCrew(screen);
    ASSERT_TRUE(overlay) << TransientBar::visibleText(screen).toStdString();
    // Eleni never consented, Petros's identity lacks a manifest sex.
    for (const auto& [uid, eligible] : {std::pair{maria, true}, {nikos, true}, {eleni, false}, {petros, false}}) {
        ASSERT_TRUE(box(overlay, uid)) << uid.toStdString();
        EXPECT_EQ(box(overlay, uid)->isEnabled(), eligible) << uid.toStdString();
    }
    EXPECT_EQ(overlay->findChild<QLineEdit*>(QStringLiteral("crewManifestDate"))->text(), QStringLiteral("2026-06-01"));
    // Nothing was saved for this charter, so the toggle selects the two eligible members and
    // leaves Eleni and Petros out.
    overlay->findChild<QPushButton*>(QStringLiteral("crewManifestToggleAll"))->click();
    // The blanks around the port are there to be trimmed; the sheet below holds plain "Lavrio".
    overlay->findChild<QLineEdit*>(QStringLiteral("crewManifestPort"))->setText(QStringLiteral(" Lavrio "));
    overlay->findChild<QPushButton*>(QStringLiteral("crewManifestExportButton"))->click();
    // Waiting for the bar's text as well ends the wait early on a failed export; sharedSheet then
    // reports that nothing was shared.
    ASSERT_TRUE(
        test::waitUntil([&] { return !shared.isEmpty() || !TransientBar::visibleText(screen).isEmpty(); }, 5000))
        << TransientBar::visibleText(screen).toStdString();
    const QByteArray sheet = sharedSheet();
    // Checks the raw bytes: the ampersand of "&lt;" is escaped once, giving "&amp;lt;". The next
    // check reads the cell through an XML parser and gets the typed name back.
    EXPECT_TRUE(QString::fromUtf8(sheet).contains(QStringLiteral("<t>Maria &amp;lt; Pappa</t>")));
    const QMap<QString, QString> cells = crewExportCells(sheet);
    EXPECT_EQ(cells.value(QStringLiteral("A2")), QStringLiteral("Maria &lt; Pappa"));
    // Row 1 is the header, so the crew starts at row 2 in name order: Maria in A2, Nikos in A3.
    EXPECT_EQ(cells.value(QStringLiteral("A3")), QStringLiteral("Nikos Pappa"));
    EXPECT_EQ(cells.value(QStringLiteral("C3")), QStringLiteral("M"));
    EXPECT_EQ(cells.value(QStringLiteral("F3")), QStringLiteral("2026-06-01"));
    // The test never enters a time, so this is the one the dialog offers by itself.
    EXPECT_EQ(cells.value(QStringLiteral("G3")), QStringLiteral("11:00"));
    EXPECT_EQ(cells.value(QStringLiteral("H3")), QStringLiteral("Lavrio"));
    EXPECT_FALSE(cells.contains(QStringLiteral("A4")));

    // Nikos withdraws between the saved selection and the export: no row for him.
    RootNavigator::resetForTesting();
    // The owner is still signed in from openCharters and saves both ids under a second charter
    // key, so this selection is separate from the first charter's.
    manifest(
        QStringLiteral("saveSelection"),
        {{QStringLiteral("charterId"), JsonValue(QStringLiteral("charter-2"))},
         {QStringLiteral("selected"), JsonValue::parse(QStringLiteral("[\"%1\",\"%2\"]").arg(maria, nikos).toUtf8())}});
    consent("nikos@example.com", false);
    // consent left Nikos signed in, and the export has to run as the owner.
    signIn(QStringLiteral("owner@example.com"));
    test::taskResult(CrewManifestExport::exportSelected(workspace, QStringLiteral("charter-2"),
                                                        QStringLiteral("2026-06-01"), QStringLiteral("Lavrio"),
                                                        QStringLiteral("11:00")));
    // sharedSheet takes the last file, which is the second export. Maria keeps A2 and A3 is gone,
    // so consent is checked again at export time and not just when the selection is saved.
    const QMap<QString, QString> later = crewExportCells(sharedSheet());
    EXPECT_EQ(later.value(QStringLiteral("A2")), QStringLiteral("Maria &lt; Pappa"));
    EXPECT_FALSE(later.contains(QStringLiteral("A3")));
}

TEST_F(CrewManifestExportTest, AStoredSelectionLosesWhoeverWithdrewAndAWrongFieldSavesNothing)
{
    createWorkspace();
    const QString maria = member("maria@example.com", "Maria", "F");
    const QString nikos = member("nikos@example.com", "Nikos", "M");
    consent("maria@example.com", true);
    consent("nikos@example.com", true);
    // The last consent call left Nikos signed in; saving the selection is the owner's step.
    signIn(QStringLiteral("owner@example.com"));
    // Nikos was chosen while he had consent, then withdrew.
    manifest(
        QStringLiteral("saveSelection"),
        {{QStringLiteral("charterId"), JsonValue(kCharterUuid)},
         {QStringLiteral("selected"), JsonValue::parse(QStringLiteral("[\"%1\",\"%2\"]").arg(maria, nikos).toUtf8())}});
    consent("nikos@example.com", false);
    // Asks the cloud for the saved ids as they stand, without dropping those who withdrew, so a
    // test can tell an untouched selection from a newly saved one. It acts for the signed-in
    // account, which is the owner once openCharters has run.
    const auto stored = [this] {
        const JsonValue selected = manifest(QStringLiteral("getSelection"),
                                            {{QStringLiteral("charterId"), JsonValue(kCharterUuid)}})
                                       .value(QStringLiteral("selected"));
        QStringList ids;
        for (const JsonValue& id : selected.items())
            ids << id.toString();
        return ids;
    };

    BoatFinancesScreen* screen = openCharters(kBoatUuid);
    ModalOverlay* overlay = pressCrew(screen);
    ASSERT_TRUE(overlay) << TransientBar::visibleText(screen).toStdString();
    EXPECT_TRUE(box(overlay, maria)->isChecked());
    EXPECT_FALSE(box(overlay, nikos)->isChecked());
    EXPECT_FALSE(box(overlay, nikos)->isEnabled());
    // The text has the right shape but names a day that does not exist, so it passes a pattern
    // check and fails only as a calendar date. The port is valid, which leaves the date as the
    // single fault.
    overlay->findChild<QLineEdit*>(QStringLiteral("crewManifestDate"))->setText(QStringLiteral("2026-02-30"));
    overlay->findChild<QLineEdit*>(QStringLiteral("crewManifestPort"))->setText(QStringLiteral("Lavrio"));
    overlay->findChild<QPushButton*>(QStringLiteral("crewManifestExportButton"))->click();
    // The dialog stays open with the date as typed and the reason under it.
    QCoreApplication::processEvents();
    EXPECT_EQ(ModalOverlay::topmost(screen), overlay);
    EXPECT_EQ(overlay->findChild<QLineEdit*>(QStringLiteral("crewManifestDate"))->text(), QStringLiteral("2026-02-30"));
    auto* reason = overlay->findChild<QLabel*>(QStringLiteral("crewManifestDateMessage"));
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->text(), QStringLiteral("Enter a valid embarkation date (YYYY-MM-DD)."));
    EXPECT_TRUE(shared.isEmpty());
    // Nikos is unchecked in the dialog yet still in the saved list, which shows that opening the
    // dialog and being refused both leave the store alone.
    EXPECT_EQ(stored(), (QStringList{maria, nikos})) << "a refused dialog saves nothing";

    overlay->findChild<QPushButton*>(QStringLiteral("crewManifestCancelButton"))->click();
    // The old dialog must be gone before the button is pressed again, or pressCrew would find it
    // at once and return it instead of the new one.
    ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topmost(screen) == nullptr; }));
    overlay = pressCrew(screen);
    ASSERT_TRUE(overlay) << TransientBar::visibleText(screen).toStdString();
    // The new dialog starts from the charter's own date, not the rejected one, so the port is all
    // that has to be filled in.
    overlay->findChild<QLineEdit*>(QStringLiteral("crewManifestPort"))->setText(QStringLiteral("Lavrio"));
    overlay->findChild<QPushButton*>(QStringLiteral("crewManifestExportButton"))->click();
    ASSERT_TRUE(
        test::waitUntil([&] { return !shared.isEmpty() || !TransientBar::visibleText(screen).isEmpty(); }, 5000))
        << TransientBar::visibleText(screen).toStdString();
    // A successful export also saves the dialog's selection. Nikos could not be checked, so the
    // list shrinks from two ids to Maria's.
    EXPECT_EQ(stored(), QStringList{maria}) << "the next save leaves him out";
    EXPECT_EQ(crewExportCells(sharedSheet()).value(QStringLiteral("A2")), QStringLiteral("Maria Pappa"));
}

TEST_F(CrewManifestExportTest, TheWriterTakesFiftyRowsAndRefusesFiftyOne)
{
    const CrewManifestRow row{QStringLiteral("Maria Pappa"), QStringLiteral("AK1"), QStringLiteral("F"),
                              QStringLiteral("GRC"), QStringLiteral("1990-03-05")};
    // Fifty copies of one row are accepted, so the limit counts rows and identical entries are not
    // merged.
    test::taskResult(CrewManifestExport::write(std::vector<CrewManifestRow>(50, row), QStringLiteral("2025-06-01"),
                                               QStringLiteral("11:00"), QStringLiteral("Lavrio")));
    const QMap<QString, QString> cells = crewExportCells(sharedSheet());
    // Fifty rows below the header fill rows 2 to 51, and H is the last of the eight columns, so
    // H51 is the final cell.
    EXPECT_TRUE(cells.contains(QStringLiteral("H51")));
    EXPECT_FALSE(cells.contains(QStringLiteral("A52")));
    EXPECT_FALSE(QFile::exists(shared.last().first)) << "the copy lives only while the share sheet has it";
    // The template's own parts travel unchanged, in its order.
    const std::vector<WorkbookEntry> original = readWorkbookEntries(
        AssetBundle::instance().load(QStringLiteral("assets/templates/crew_manifest.xlsx")));
    const std::vector<WorkbookEntry> written = readWorkbookEntries(shared.last().second);
    // Has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(written.size(), original.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].name, original[i].name);
        // The worksheet is the one part meant to change; the others must match byte for byte.
        if (written[i].name != kCrewExportSheet) {
            EXPECT_EQ(written[i].data, original[i].data) << written[i].name.toStdString();
        }
    }

    const qsizetype before = shared.size();
    // The inner handler checks the message and throws again, because EXPECT_THROW sees only the
    // type of what leaves the block.
    EXPECT_THROW(
        {
            try {
                test::taskResult(CrewManifestExport::write(std::vector<CrewManifestRow>(51, row),
                                                           QStringLiteral("2025-06-01"), QStringLiteral("11:00"),
                                                           QStringLiteral("Lavrio")));
            } catch (const AppError& error) {
                EXPECT_EQ(error.text(), QStringLiteral("Invalid crew list."));
                throw;
            }
        },
        AppError);
    // The row limit is enforced before anything reaches the share sheet.
    EXPECT_EQ(shared.size(), before);
}

TEST_F(CrewManifestExportTest, ACharterOfABoatWithoutAWorkspaceSaysWhatToDo)
{
    // No workspace was created in this test and the uuid matches none, so the press ends in a
    // message and pressCrew returns null. The press must come before the bar is read, since it is
    // what produces the text.
    BoatFinancesScreen* screen = openCharters(QStringLiteral("a-boat-never-linked"));
    EXPECT_EQ(pressCrew(screen), nullptr);
    EXPECT_EQ(TransientBar::visibleText(screen),
              QStringLiteral("Crew Manifest failed: Bad state: Link this boat to Crew Management first."));
}
