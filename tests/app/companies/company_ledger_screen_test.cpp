/*
 * Drives the company links screen as a user would and follows each change down to the database row
 * and the Drive upload. SetUp restores a machine and adds two companies; the tests then open the
 * screen, pick from the choice dialog or answer the unlink question, and compare rows, cards and
 * the backup log. Loading and backing up can finish after a click returns, so the tests wait
 * before they look. Backups are counted from captured debug lines, so the wording of those lines
 * matters here.
 */
#include "app/boats/boat_records.h"
#include "app/companies/company_ledger_screen.h"
#include "app/companies/company_records.h"
#include "app/companies/company_store.h"
#include "app/companies/my_companies_screen.h"
#include "app/core/language_controller.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace pelorin;

namespace {

// The company links screen against the drive stand-in that takes its verified backups.
class CompanyLedgerScreenTest : public test::ScreenTest<test::DriveBackupFixture> {
protected:
    // The base set-up comes first, then the restored machine, because the inserts and the boat
    // query below need an open account database. The restored data must hold at least one boat:
    // front() on an empty list is undefined, and m_boat is that first boat's id.
    void SetUp() override
    {
        ScreenTest::SetUp();
        prepareRestoredMachine();
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        m_alpha = test::taskResult(CompanyRecords::insert(AccountDatabase::instance(), {{"name", "Alpha Yachting"}}));
        m_beta = test::taskResult(CompanyRecords::insert(AccountDatabase::instance(), {{"name", "Beta Marine"}}));
        m_boat = *test::taskResult(BoatRecords::getBoats(AccountDatabase::instance())).front().id();
    }

    static Database& db() { return *test::taskResult(AccountDatabase::instance().databaseForTesting()); }
    template <typename T = QWidget> static T* child(const QObject* parent, const QString& name)
    {
        return parent->findChild<T*>(name);
    }
    static QWidget* choice() { return child(&RootNavigator::instance(), QStringLiteral("companyLinkChoiceDialog")); }

    CompanyLedgerScreen* open(qint64 company, const QString& name)
    {
        auto* screen = new CompanyLedgerScreen(company, name);
        RootNavigator::instance().push(screen);
        // Waiting for either button means the wait also ends when only the retry button appears.
        // EXPECT is used because ASSERT needs a function that returns void, so a screen comes back
        // even after a timeout.
        EXPECT_TRUE(test::waitUntil([&] { return child(screen, "linkBoatButton") || child(screen, "retryButton"); }));
        settle();
        return screen;
    }
    // Clicks the link button and then the entry (or Cancel, -1) of the choice that opens.
    void pick(CompanyLedgerScreen* screen, const char* button, int entry)
    {
        child<QToolButton>(screen, QLatin1String(button))->click();
        ASSERT_TRUE(test::waitUntil([] { return choice() != nullptr; }));
        settle();
        // Entries count from zero: 0 gives companyLinkChoice0, while any negative number gives the
        // Cancel button.
        const QString name = entry < 0 ? QStringLiteral("companyLinkChoiceCancel")
                                       : QStringLiteral("companyLinkChoice%1").arg(entry);
        auto* target = child<QPushButton>(choice(), name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        target->click();
        settle();
    }
    // The capture starts with the fixture and is not cleared, so this is a running total for the
    // test, and waitForBackups(2) means two in all, not two more.
    int verifiedBackups() const { return int(m_debug.lines().filter(QStringLiteral("Backup verified: ")).size()); }
    void waitForBackups(int count)
    {
        ASSERT_TRUE(test::waitUntil([&] { return verifiedBackups() >= count; }, 15000)) << verifiedBackups();
    }
    qint64 links() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM owner_company_boats")).toInt(); }
    // The table needs its owner_company_id column before this runs, hence the
    // ensurePersonalVehicleTables calls ahead of it. An empty SqlValue stands for a vehicle
    // without a company.
    void addVehicle(const char* type, const char* make, const char* registration, const SqlValue& company)
    {
        db().execute(QStringLiteral("INSERT INTO personal_vehicles (type, make, model, registration, owner_company_id) "
                                    "VALUES (?, ?, '', ?, ?)"),
                     {type, make, registration, company});
    }

    qint64 m_alpha = 0;
    qint64 m_beta = 0;
    qint64 m_boat = 0;
    test::DebugCapture m_debug;
};

const QString kLinkBackupFailed = QStringLiteral(
    "The change was saved on this device, but Google Drive backup did not complete. Open Backup to try again.");

} // namespace

// Verified backups total 1 after the link, 2 after relinking, still 2 after Cancel and 3 after the
// unlink, while the link rows go 1, 1 and finally 0.
TEST_F(CompanyLedgerScreenTest, LinkingABoatShowsItAndBacksUpAndRelinkingAddsNothingButBacksUpAgain)
{
    CompanyLedgerScreen* screen = open(m_alpha, QStringLiteral("Alpha Yachting"));
    EXPECT_NE(child(screen, "noLinkedBoatsText"), nullptr);
    EXPECT_NE(child(screen, "noLinkedVehiclesText"), nullptr);

    pick(screen, "linkBoatButton", 0);
    waitForBackups(1);
    settle();
    EXPECT_NE(child(screen, QStringLiteral("linkedBoat%1").arg(m_boat)), nullptr);
    EXPECT_EQ(links(), 1);

    // The linked boat is still offered as entry 0. Picking it again leaves the single row as it is
    // but runs another backup.
    pick(screen, "linkBoatButton", 0);
    waitForBackups(2);
    EXPECT_EQ(links(), 1);

    // Cancel changes nothing and backs nothing up.
    pick(screen, "linkBoatButton", -1);
    settle();
    EXPECT_EQ(verifiedBackups(), 2);

    // The answer is queued before the click because the click itself raises the question.
    Dialogs::answerNextConfirmForTesting(true);
    // Boat and vehicle cards both name their button unlinkButton, so the search starts at the card
    // and not at the screen.
    child<QToolButton>(child(screen, QStringLiteral("linkedBoat%1").arg(m_boat)), QStringLiteral("unlinkButton"))
        ->click();
    waitForBackups(3);
    settle();
    EXPECT_EQ(links(), 0);
    EXPECT_NE(child(screen, "noLinkedBoatsText"), nullptr);
}

TEST_F(CompanyLedgerScreenTest, ABoatOrVehicleOfAnotherCompanyIsRefusedWithItsMessage)
{
    CompanyLedgerScreen* beta = open(m_beta, QStringLiteral("Beta Marine"));
    // Beta takes the boat first. This is the only backup the test allows, so the total of 1 at the
    // end shows that neither refusal started one.
    pick(beta, "linkBoatButton", 0);
    waitForBackups(1);
    RootNavigator::instance().pop();
    settle();

    CompanyLedgerScreen* screen = open(m_alpha, QStringLiteral("Alpha Yachting"));
    pick(screen, "linkBoatButton", 0);
    EXPECT_EQ(TransientBar::visibleText(screen),
              QStringLiteral("This boat belongs to another company link. Unlink it there first."));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT company_id FROM owner_company_boats WHERE boat_id = ?"), {m_boat}).toInt(),
        m_beta);

    SchemaFinanceTables::ensurePersonalVehicleTables(db());
    // The vehicle is added after the screen has loaded and still appears as entry 0, so the choice
    // reads the vehicles when it opens.
    addVehicle("Van", "Ford", "ΙΚΧ-1", m_beta);
    pick(screen, "linkVehicleButton", 0);
    EXPECT_EQ(TransientBar::visibleText(screen),
              QStringLiteral("This vehicle is assigned to another company. Change its company in My Vehicles first."));
    settle();
    EXPECT_EQ(verifiedBackups(), 1);
}

TEST_F(CompanyLedgerScreenTest, WithoutVehiclesTheSectionIsEmptyAndTheChoiceSaysSo)
{
    ASSERT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM personal_vehicles")).toInt(), 0);
    CompanyLedgerScreen* screen = open(m_alpha, QStringLiteral("Alpha Yachting"));
    EXPECT_NE(child(screen, "noLinkedVehiclesText"), nullptr);

    child<QToolButton>(screen, QStringLiteral("linkVehicleButton"))->click();
    ASSERT_TRUE(test::waitUntil([] { return choice() != nullptr; }));
    EXPECT_EQ(child<QLabel>(choice(), QStringLiteral("companyLinkChoiceMessage"))->text(),
              QStringLiteral("No vehicles found. Add one from My Vehicles first."));
    child<QPushButton>(choice(), QStringLiteral("companyLinkChoiceCancel"))->click();
    settle();
    EXPECT_TRUE(db().tableColumns(QStringLiteral("personal_vehicles")).contains(QStringLiteral("owner_company_id")));
}

TEST_F(CompanyLedgerScreenTest, AVehicleLinkedShowsItsLabelAndUnlinkedItBecomesPersonal)
{
    SchemaFinanceTables::ensurePersonalVehicleTables(db());
    addVehicle("Car", "", "ABC-1234", SqlValue());
    CompanyLedgerScreen* screen = open(m_alpha, QStringLiteral("Alpha Yachting"));
    pick(screen, "linkVehicleButton", 0);
    waitForBackups(1);
    settle();
    QWidget* card = child(screen, QStringLiteral("linkedVehicle1"));
    ASSERT_NE(card, nullptr);
    // With make and model both empty the label falls back to the type, "Car", and the registration
    // follows after the separator.
    EXPECT_EQ(child<QLabel>(card, QStringLiteral("linkLabel"))->text(), QStringLiteral("Car · ABC-1234"));

    // Dismissing the question changes nothing.
    Dialogs::answerNextConfirmForTesting(false);
    child<QToolButton>(card, QStringLiteral("unlinkButton"))->click();
    settle();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT owner_company_id FROM personal_vehicles")).toInt(), m_alpha);

    Dialogs::answerNextConfirmForTesting(true);
    // The card pointer is still usable because declining the question did not rebuild the list.
    child<QToolButton>(card, QStringLiteral("unlinkButton"))->click();
    waitForBackups(2);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT owner_company_id FROM personal_vehicles")).isNull());
}

TEST_F(CompanyLedgerScreenTest, AFailedUnlinkShowsItsErrorWithoutReloadOrBackup)
{
    SchemaFinanceTables::ensurePersonalVehicleTables(db());
    addVehicle("Car", "Fiat", "", m_alpha);
    CompanyLedgerScreen* screen = open(m_alpha, QStringLiteral("Alpha Yachting"));
    QWidget* card = child(screen, QStringLiteral("linkedVehicle1"));
    ASSERT_NE(card, nullptr);
    // Dropped only after the screen has loaded, so the read succeeds and the unlink is what hits
    // the missing table.
    db().executeScript(QStringLiteral("DROP TABLE personal_vehicles"));
    Dialogs::answerNextConfirmForTesting(true);
    child<QToolButton>(card, QStringLiteral("unlinkButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return !TransientBar::visibleText(screen).isEmpty(); }));
    EXPECT_TRUE(TransientBar::visibleText(screen).contains(QStringLiteral("no such table")));
    settle();
    // The list on screen is the one before: nothing was read again.
    EXPECT_EQ(child(screen, QStringLiteral("linkedVehicle1")), card);
    EXPECT_EQ(verifiedBackups(), 0);
}

TEST_F(CompanyLedgerScreenTest, WithUploadsFailingTheLinkStaysAndTheBarSaysTheBackupDidNotComplete)
{
    // Armed before the link so the first upload already gets a 503; a hundred failures also cover
    // repeated attempts.
    server().service().faults().failNext({"www.googleapis.com", "/upload/drive/v3/files"}, 503, 100);
    CompanyLedgerScreen* screen = open(m_alpha, QStringLiteral("Alpha Yachting"));
    pick(screen, "linkBoatButton", 0);
    // The bar is polled because the message can come only once the backup has given up, after the
    // link row was written.
    ASSERT_TRUE(test::waitUntil([&] { return TransientBar::visibleText(screen) == kLinkBackupFailed; }, 15000))
        << TransientBar::visibleText(screen).toStdString();
    EXPECT_TRUE(m_debug.contains(QStringLiteral("Company link backup failed: ")));
    EXPECT_EQ(links(), 1);
    EXPECT_NE(child(screen, QStringLiteral("linkedBoat%1").arg(m_boat)), nullptr);
}

TEST_F(CompanyLedgerScreenTest, TheCompanyCardOpensTheLinksOfItsCompanyUnderItsName)
{
    // Set before any screen is built, so the texts are created in Greek and the strings expected
    // below are the translated ones.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    auto* companies = new MyCompaniesScreen;
    RootNavigator::instance().push(companies);
    ASSERT_TRUE(test::waitUntil([&] { return child(companies, "companyCard1") != nullptr; }));
    settle();
    auto* button = child<QPushButton>(child(companies, "companyCard1"), QStringLiteral("companyLinksButton"));
    ASSERT_NE(button, nullptr);
    // Doubled, so the button shows the "&" instead of underlining the next letter.
    EXPECT_EQ(button->text(), QStringLiteral("Σκάφη && Οχήματα"));
    button->click();
    settle();
    auto* screen = qobject_cast<CompanyLedgerScreen*>(RootNavigator::instance().currentPage());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return child(screen, "linkBoatButton") != nullptr; }));
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("companyLedgerName"))->text(), QStringLiteral("Beta Marine"));
    EXPECT_EQ(child<QToolButton>(screen, QStringLiteral("linkBoatButton"))->toolTip(),
              QStringLiteral("Σύνδεση υπάρχοντος σκάφους"));
}
