#include "app/companies/aade_connection_screen.h"
#include "app/companies/company_dialog.h"
#include "app/companies/company_records.h"
#include "app/companies/my_companies_screen.h"
#include "app/core/language_controller.h"
#include "app/store/account_database.h"
#include "app/store/column_repair.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "cloud/standins/vies_standin.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace pelorin;

namespace {

// The companies screen and the VAT lookup against pelorin-cloud: its checkVatVies function, the
// register's stand-in and the drive stand-in that takes the backups.
class CompaniesScreensTest : public test::ScreenTest<test::DriveBackupFixture> {
protected:
    // The base set-up runs first because the later steps build on it. The seeded drive file is
    // kept because waitForVerifiedBackupWith reads its content back by id.
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_seeded = prepareRestoredMachine();
        // An empty widget serves as the bottom page, so the pages a test pushes lie above it.
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
    }

    // Searches all descendants by object name and type, and returns null when none matches; the
    // checks that a button or card is absent rely on that. The parent itself must not be null.
    template <typename T = QWidget> static T* child(const QWidget* parent, const char* name)
    {
        return parent->findChild<T*>(QLatin1String(name));
    }
    // A failed assertion here returns from this helper alone. A caller that cannot go on wraps the
    // call in ASSERT_NO_FATAL_FAILURE. Clicking a disabled button does nothing, so that case shows
    // up as a missing effect later.
    static void click(const QWidget* parent, const char* name)
    {
        ASSERT_NE(parent, nullptr) << "no page or dialog left to press " << name;
        auto* button = child<QPushButton>(parent, name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    AadeConnectionScreen* openLookup(std::optional<Company> company = std::nullopt)
    {
        auto* screen = new AadeConnectionScreen(company);
        RootNavigator::instance().push(screen);
        // Pending events run before the page is handed out, so a test can look up its children at
        // once.
        settle();
        return screen;
    }
    // Types the number and waits for the register's answer or an error.
    void lookUp(AadeConnectionScreen* screen, const QString& number)
    {
        ASSERT_NE(screen, nullptr);
        QPointer<QLineEdit> field = child<QLineEdit>(screen, "vatNumberField");
        ASSERT_TRUE(field);
        // Selecting first makes the typed digits replace the number left by an earlier lookup;
        // otherwise a second lookup on the same page would append to it. Key clicks also emit
        // textEdited, which setText would not.
        field->selectAll();
        QTest::keyClicks(field, number);
        ASSERT_NO_FATAL_FAILURE(click(screen, "checkViesButton"));
        // The button stays disabled while a check runs, so enabled again means that the answer or
        // the error is in. A vanished button ends the wait too, which lets the assertion below
        // report it instead of a timeout.
        ASSERT_TRUE(test::waitUntil([&] {
            const auto* check = child<QPushButton>(screen, "checkViesButton");
            return !check || check->isEnabled();
        }));
        ASSERT_NE(child<QPushButton>(screen, "checkViesButton"), nullptr);
        settle();
    }
    // Gives the text only when the label would be visible within its window. An empty result
    // therefore means missing, hidden or blank, and a check against QString() accepts all three.
    static QString shown(const QWidget* parent, const char* name)
    {
        const auto* label = parent ? child<QLabel>(parent, name) : nullptr;
        return label && label->isVisibleTo(label->window()) ? label->text() : QString();
    }

    MyCompaniesScreen* openCompanies()
    {
        auto* screen = new MyCompaniesScreen;
        RootNavigator::instance().push(screen);
        // Loading ends in either the lookup card or the failure text, and both are accepted so
        // that the failed-load test can use this helper. EXPECT is needed because ASSERT cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(
            test::waitUntil([&] { return child(screen, "companyLookupCard") || child(screen, "loadFailure"); }));
        settle();
        return screen;
    }
    // Looks below the navigator on every call, so null is the tests' sign that no company dialog
    // is open.
    static CompanyDialog* dialog()
    {
        return RootNavigator::instance().findChild<CompanyDialog*>(QStringLiteral("companyDialog"));
    }
    // The dialog's field, or none once the dialog has closed.
    template <typename T = QLineEdit> static QPointer<T> dialogField(const char* column)
    {
        CompanyDialog* open = dialog();
        // The object name is the prefix plus the column, so "tax_id" finds companyField_tax_id.
        // The temporary byte array lives until the full expression ends, which covers the search.
        return open ? child<T>(open, (QByteArray("companyField_") + column).constData()) : nullptr;
    }
    static QString field(const char* column)
    {
        const QPointer<QLineEdit> edit = dialogField(column);
        // A missing field is reported here, so the empty text returned for it cannot pass for a
        // field that is really empty.
        EXPECT_TRUE(edit) << column;
        return edit ? edit->text() : QString();
    }
    static void fill(const char* column, const QString& text)
    {
        const QPointer<QLineEdit> edit = dialogField(column);
        ASSERT_TRUE(edit) << column;
        edit->setText(text);
    }
    // The legal form is a combo box, so fill, which looks for a line edit, would not find it.
    // Index 1 is the entry that the first test finds stored as ΙΚΕ.
    static void chooseLegalForm(int index)
    {
        const QPointer<QComboBox> box = dialogField<QComboBox>("legal_form");
        ASSERT_TRUE(box);
        box->setCurrentIndex(index);
    }
    // Saves the dialog and waits until it closed and the screen showed its bar.
    static void saveAndWait(QWidget* screen, const QString& bar)
    {
        ASSERT_NE(dialog(), nullptr);
        ASSERT_NO_FATAL_FAILURE(click(dialog(), "companySaveButton"));
        // Waits for the exact text, so a save whose backup failed does not count as kSaved. On a
        // timeout the text then visible is printed.
        ASSERT_TRUE(test::waitUntil([&] { return TransientBar::visibleText(screen) == bar; }, 15000))
            << TransientBar::visibleText(screen).toStdString();
    }

    // Reads the rows through the records class and not from the page, so a check on storage does
    // not depend on what the page shows.
    Rows storedCompanies() { return test::taskResult(CompanyRecords::list(AccountDatabase::instance())); }
    // Inserts without the dialog and returns the new row's id, which tests use to link a boat or
    // to prove that an update kept the same row.
    qint64 addCompany(const CompanyTexts& company)
    {
        return test::taskResult(CompanyRecords::insert(AccountDatabase::instance(), company));
    }
    // Names the register's own endpoint, so a fault armed here strikes behind the checkVatVies
    // function, not between the app and the function.
    cloud::FaultTarget vies() const { return {cloud::ViesStandin::host, cloud::ViesStandin::checkPath}; }
    void failUploads()
    {
        // The high count makes repeated attempts fail as well; a single fault would let a second
        // upload through.
        server().service().faults().failNext({"www.googleapis.com", "/upload/drive/v3/files"}, 503, 100);
    }

    // Waits for the screen's backup to be verified; the drive then holds the text.
    void waitForVerifiedBackupWith(const QByteArray& text)
    {
        // Reading the content by the seeded id also shows that the backup went into the existing
        // file and not into a new one. The text is searched as raw bytes, so Greek has to match in
        // UTF-8.
        ASSERT_TRUE(test::waitUntil([&] { return m_debug.contains(QStringLiteral("Backup verified: ")); }, 15000));
        EXPECT_TRUE(driveContent(m_seeded.id).contains(text));
    }

    DriveFile m_seeded;
    // As a member it captures from before SetUp, so a message logged before a test starts waiting
    // for it still counts.
    test::DebugCapture m_debug;
};

const QString kSaved = QStringLiteral("Company saved on this device.");
// Expected when the change is stored but the uploads fail; the deletion test waits for the same
// text.
const QString kBackupFailed = QStringLiteral(
    "The company was saved on this device, but Google Drive backup did not complete. Open Backup to try again.");
// The keys are column names, so a loop can pass them straight to fill. The legal form is the
// exception and is chosen by index.
const CompanyTexts kComplete{
    {"name", "Aegean Charters"},    {"legal_form", "ΙΚΕ"}, {"tax_id", "123456783"},  {"tax_office", "Α' Πειραιά"},
    {"address", "Ακτή Μιαούλη 10"}, {"country", "Ελλάδα"}, {"postal_code", "18538"}, {"city", "Πειραιάς"}};

} // namespace

// Follows one number from the lookup to a verified backup. The register fills name, country,
// address, postal code and city, but not the legal form or the tax office, so the first save has
// to be refused and name exactly those two.
TEST_F(CompaniesScreensTest, ARegisteredGreekNumberPrefillsANewCompanyThatIsSavedAndBackedUp)
{
    AadeConnectionScreen* lookup = openLookup();
    ASSERT_NO_FATAL_FAILURE(lookUp(lookup, QStringLiteral("123456783")));
    EXPECT_EQ(shown(lookup, "viesStatus"), QStringLiteral("Valid in VIES"));
    EXPECT_EQ(shown(lookup, "viesName"), QStringLiteral("ΑΙΓΑΙΟ ΘΑΛΑΣΣΙΕΣ ΜΕΤΑΦΟΡΕΣ ΙΚΕ"));
    EXPECT_TRUE(child<QLabel>(lookup, "viesAddress")->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(shown(lookup, "viesCheckDate").startsWith(QStringLiteral("Check date: ")));

    ASSERT_NO_FATAL_FAILURE(click(lookup, "useViesCompanyButton"));
    // Using the result leads to the companies page, which opens the dialog by itself. The test
    // therefore waits for the dialog first and checks the current page afterwards.
    ASSERT_TRUE(test::waitUntil([] { return dialog() != nullptr; }));
    auto* companies = qobject_cast<MyCompaniesScreen*>(RootNavigator::instance().currentPage());
    ASSERT_NE(companies, nullptr);
    EXPECT_EQ(field("name"), QStringLiteral("ΑΙΓΑΙΟ ΘΑΛΑΣΣΙΕΣ ΜΕΤΑΦΟΡΕΣ ΙΚΕ"));
    EXPECT_EQ(field("country"), QStringLiteral("Ελλάδα"));
    EXPECT_EQ(field("tax_id"), QStringLiteral("123456783"));
    EXPECT_EQ(field("address"), QStringLiteral("ΑΚΤΗ ΜΙΑΟΥΛΗ 10"));
    EXPECT_EQ(field("postal_code"), QStringLiteral("18538"));
    EXPECT_EQ(field("city"), QStringLiteral("ΠΕΙΡΑΙΑΣ"));

    ASSERT_NO_FATAL_FAILURE(click(dialog(), "companySaveButton"));
    settle();
    ASSERT_NE(dialog(), nullptr) << "the dialog closed although fields were missing";
    EXPECT_EQ(shown(dialog(), "companyMissingMessage"),
              QStringLiteral("Missing: Legal form (PC, NEPA, etc.), Tax office"));
    ASSERT_NO_FATAL_FAILURE(chooseLegalForm(1));
    // The message shrinks as soon as a field is filled, without another click on save.
    EXPECT_EQ(shown(dialog(), "companyMissingMessage"), QStringLiteral("Missing: Tax office"));
    ASSERT_NO_FATAL_FAILURE(fill("tax_office", QStringLiteral("Α' Πειραιά")));
    EXPECT_EQ(shown(dialog(), "companyMissingMessage"), QString());
    ASSERT_NO_FATAL_FAILURE(saveAndWait(companies, kSaved));
    // The tax office was typed by hand, so finding it on the drive proves that the backup was made
    // after the save.
    waitForVerifiedBackupWith("Α' Πειραιά");
    const Rows rows = storedCompanies();
    // This has to be fatal, because the next line reads the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value(QStringLiteral("legal_form")).toText(), QStringLiteral("ΙΚΕ"));
    EXPECT_NE(child(companies, "companyCard0"), nullptr);
}

// Takes three numbers on one lookup page: one registered with a name but no address, one
// registered with too little to prefill a company, and one that the register does not know as
// valid.
TEST_F(CompaniesScreensTest, RegisteredNumbersWithWithheldDetails)
{
    AadeConnectionScreen* lookup = openLookup();
    lookUp(lookup, QStringLiteral("094014201"));
    EXPECT_EQ(shown(lookup, "viesAddress"), QString());
    click(lookup, "useViesCompanyButton");
    ASSERT_TRUE(test::waitUntil([] { return dialog() != nullptr; }));
    EXPECT_EQ(field("name"), QStringLiteral("ΚΥΚΛΑΔΙΚΑ ΣΚΑΦΗ ΝΕΠΑ"));
    EXPECT_EQ(field("address"), QString());
    click(dialog(), "companyCancelButton");
    settle();
    // Cancelling the dialog leaves the companies page on top. Popping it brings back the same
    // lookup page, so the pointer can be used for the next number.
    RootNavigator::instance().pop();
    settle();

    lookUp(lookup, QStringLiteral("997000000"));
    click(lookup, "useViesCompanyButton");
    EXPECT_EQ(TransientBar::visibleText(lookup),
              QStringLiteral("VIES did not return enough information to prefill a company."));
    EXPECT_EQ(RootNavigator::instance().currentPage(), lookup);

    // All zeros satisfies the standard Greek check digit rule, since a weighted sum of 0 gives
    // digit 0. The number is therefore sent, and the refusal comes from the register.
    lookUp(lookup, QStringLiteral("000000000"));
    EXPECT_EQ(shown(lookup, "viesStatus"), QStringLiteral("Not valid in VIES"))
        << child<QLineEdit>(lookup, "vatNumberField")->text().toStdString() << " "
        << shown(lookup, "viesNumber").toStdString();
    EXPECT_EQ(child(lookup, "useViesCompanyButton"), nullptr);
}

// By the standard Greek rule the first eight digits are weighted 256, 128 and so on down to 2. For
// 12345678 the sum is 1004, which leaves 3 when divided by 11. So 123456783 is well formed and
// 123456789 is not.
TEST_F(CompaniesScreensTest, ANumberThatFailsTheLocalCheckIsNeverSent)
{
    AadeConnectionScreen* lookup = openLookup();
    lookUp(lookup, QStringLiteral("123456789"));
    EXPECT_EQ(shown(lookup, "vatNumberError"), QStringLiteral("Check the number"));
    // The request log is the proof here: the error text alone would not show that nothing was
    // sent.
    EXPECT_TRUE(server().requestLog().filter(QStringLiteral("checkVatVies")).isEmpty());
}

TEST_F(CompaniesScreensTest, RegisterAndFunctionFailuresShowTheirMessages)
{
    // Builds a refusal in the register's format, with the error code inside the first entry of
    // errorWrappers.
    const auto wrapped = [](const char* code) {
        return cloud::Json{{"actionSucceed", false},
                           {"errorWrappers", cloud::Json::array({cloud::Json{{"error", code}}})}}
            .dump();
    };
    struct Case {
        cloud::FaultTarget target;
        int status;
        std::string body;
        const char* message;
    };
    // A fault on this target replaces the function's own reply, so the register plays no part in
    // that case.
    const cloud::FaultTarget function{server().functionsHost().toStdString(), "/checkVatVies"};
    // MS_UNAVAILABLE gives the same message under status 200 and 503, so a refusal inside a
    // successful reply must be noticed too. The last row hands the app a result that is a bare
    // string, which ends in the general message.
    const Case cases[] = {
        {vies(), 200, wrapped("MS_UNAVAILABLE"), "VIES is temporarily unavailable."},
        {vies(), 503, wrapped("MS_UNAVAILABLE"), "VIES is temporarily unavailable."},
        {vies(), 400, wrapped("INVALID_INPUT"), "Verification failed (invalid-argument)."},
        {function, 200, R"({"result": "x"})", "Verification could not be completed."},
    };
    AadeConnectionScreen* lookup = openLookup();
    for (const Case& c : cases) {
        // The fault covers one request, so it is armed anew before each lookup. The page is
        // reused, so each message has to replace the one before it.
        server().service().faults().answerNext(c.target, c.status, c.body);
        lookUp(lookup, QStringLiteral("123456783"));
        EXPECT_EQ(shown(lookup, "viesError"), QString::fromLatin1(c.message)) << c.body;
        EXPECT_FALSE(child<QWidget>(lookup, "viesResult")->isVisibleTo(lookup));
    }
}

// Moves the test clock instead of really waiting: at 59 seconds the call is still running, and one
// second later, at 60, it ends with deadline-exceeded.
TEST_F(CompaniesScreensTest, AnAnswerHeldPastAMinuteEndsTheCall)
{
    AadeConnectionScreen* lookup = openLookup();
    server().service().faults().delayNext(vies(), std::chrono::minutes(5));
    QTest::keyClicks(child<QLineEdit>(lookup, "vatNumberField"), QStringLiteral("123456783"));
    // The lookUp helper does not fit here, because it waits for the button to be enabled again,
    // which happens only after the clock has moved.
    click(lookup, "checkViesButton");
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    EXPECT_FALSE(child<QPushButton>(lookup, "checkViesButton")->isEnabled());
    time().advance(std::chrono::seconds(59));
    // Lets a timer that is already due fire, so a call that ended too early would be caught by the
    // next check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(child<QPushButton>(lookup, "checkViesButton")->isEnabled());
    time().advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return child<QPushButton>(lookup, "checkViesButton")->isEnabled(); }));
    EXPECT_EQ(shown(lookup, "viesError"), QStringLiteral("Verification failed (deadline-exceeded)."));
    server().service().faults().releaseHeld();
}

TEST_F(CompaniesScreensTest, UpdateViaViesChangesTheSameCompany)
{
    // The phone and the tax office are not among the details the register fills in, so they show
    // whether an update keeps what was stored before.
    const qint64 id = addCompany({{"name", "Old name"},
                                  {"tax_id", "123456783"},
                                  {"legal_form", "ΙΚΕ"},
                                  {"tax_office", "Α' Πειραιά"},
                                  {"phone", "210 4000000"}});
    MyCompaniesScreen* screen = openCompanies();
    click(child(screen, "companyCard0"), "updateViaViesButton");
    settle();
    auto* lookup = qobject_cast<AadeConnectionScreen*>(RootNavigator::instance().currentPage());
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(child<QLineEdit>(lookup, "vatNumberField")->text(), QStringLiteral("123456783"));
    // The number is already in the field, so the button is pressed without typing and the wait is
    // for the button that appears with the result.
    click(lookup, "checkViesButton");
    ASSERT_TRUE(test::waitUntil([&] { return child<QPushButton>(lookup, "useViesCompanyButton") != nullptr; }));
    EXPECT_EQ(child<QPushButton>(lookup, "useViesCompanyButton")->text(), QStringLiteral("Update existing company"));
    click(lookup, "useViesCompanyButton");
    ASSERT_TRUE(test::waitUntil([] { return dialog() != nullptr; }));
    EXPECT_EQ(field("name"), QStringLiteral("ΑΙΓΑΙΟ ΘΑΛΑΣΣΙΕΣ ΜΕΤΑΦΟΡΕΣ ΙΚΕ"));
    EXPECT_EQ(field("phone"), QStringLiteral("210 4000000"));
    saveAndWait(screen, kSaved);
    waitForVerifiedBackupWith("ΑΙΓΑΙΟ ΘΑΛΑΣΣΙΕΣ");
    const Rows rows = storedCompanies();
    ASSERT_EQ(rows.size(), 1u);
    // One row with the old id proves that the company was updated and not inserted a second time.
    EXPECT_EQ(rows[0].value(QStringLiteral("id")).toInt(), id);
    EXPECT_EQ(rows[0].value(QStringLiteral("city")).toText(), QStringLiteral("ΠΕΙΡΑΙΑΣ"));
}

TEST_F(CompaniesScreensTest, ADuplicateTaxIdKeepsTheDialogOpenWithWhatWasTyped)
{
    addCompany(kComplete);
    MyCompaniesScreen* screen = openCompanies();
    click(screen, "manualCompanyButton");
    ASSERT_TRUE(test::waitUntil([] { return dialog() != nullptr; }));
    // Fills in the same tax ID as the stored company. The legal form is skipped because it is not
    // a line edit.
    for (auto it = kComplete.cbegin(); it != kComplete.cend(); ++it) {
        if (it.key() != QLatin1String("legal_form"))
            fill(it.key().toLatin1().constData(), it.value());
    }
    fill("name", QStringLiteral("Second company"));
    chooseLegalForm(2);
    click(dialog(), "companySaveButton");
    // Accepts either outcome, a closed dialog or a message, so that a wrongly accepted save fails
    // at once on the next line with a clear text.
    ASSERT_TRUE(test::waitUntil([] { return !dialog() || !shown(dialog(), "companyMissingMessage").isEmpty(); }));
    ASSERT_NE(dialog(), nullptr) << "the second company with the same tax ID was saved";
    EXPECT_EQ(shown(dialog(), "companyMissingMessage"), QStringLiteral("A company with this tax ID already exists."));
    EXPECT_EQ(field("name"), QStringLiteral("Second company"));
    EXPECT_EQ(storedCompanies().size(), 1u);

    fill("tax_id", QStringLiteral("EL123456783")); // another text, though the same number
    saveAndWait(screen, kSaved);
    waitForVerifiedBackupWith("Second company");
    EXPECT_EQ(storedCompanies().size(), 2u);
}

TEST_F(CompaniesScreensTest, ALinkedCompanyIsKeptAndOnlyTwoConfirmationsDelete)
{
    const qint64 linked = addCompany(kComplete);
    AccountDatabase& records = AccountDatabase::instance();
    Database& db = *test::taskResult(records.databaseForTesting());
    // IF NOT EXISTS lets the test run whether or not the schema already has this table.
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS owner_company_boats (boat_id INTEGER PRIMARY KEY, company_id INTEGER NOT NULL)"));
    db.execute(QStringLiteral("INSERT INTO owner_company_boats (boat_id, company_id) VALUES (1, ?)"), {linked});
    MyCompaniesScreen* screen = openCompanies();
    click(child(screen, "companyCard0"), "deleteCompanyButton");
    ASSERT_TRUE(test::waitUntil([&] { return !TransientBar::visibleText(screen).isEmpty(); }));
    EXPECT_EQ(TransientBar::visibleText(screen), QStringLiteral("Unlink the company boats first."));
    // The link is checked before anything is asked, so a refused deletion leaves no dialog request
    // behind.
    EXPECT_TRUE(Dialogs::requestsForTesting().isEmpty());

    db.execute(QStringLiteral("DELETE FROM owner_company_boats"));
    // The answers are used in order: yes to the first question and no to the second, which must
    // leave the company stored. No answers pending means that both questions were asked.
    Dialogs::answerNextConfirmForTesting(true);
    Dialogs::answerNextConfirmForTesting(false);
    click(child(screen, "companyCard0"), "deleteCompanyButton");
    ASSERT_TRUE(test::waitUntil([] { return Dialogs::pendingAnswersForTesting() == 0; }));
    settle();
    EXPECT_EQ(storedCompanies().size(), 1u);

    // With uploads failing, the test also shows that the deletion stands although its backup does
    // not complete.
    failUploads();
    Dialogs::answerNextConfirmForTesting(true);
    Dialogs::answerNextConfirmForTesting(true);
    click(child(screen, "companyCard0"), "deleteCompanyButton");
    ASSERT_TRUE(test::waitUntil([&] { return TransientBar::visibleText(screen) == kBackupFailed; }, 15000));
    EXPECT_TRUE(storedCompanies().empty());
    const QList<DialogRequest> asked = Dialogs::requestsForTesting();
    // Two questions come from the abandoned attempt and two from the real one, so entries 2 and 3
    // belong to the deletion that went through.
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[2].title, QStringLiteral("Delete company?"));
    EXPECT_EQ(asked[3].title, QStringLiteral("Final confirmation"));
    EXPECT_TRUE(asked[3].destructive);
}

TEST_F(CompaniesScreensTest, AFailedBackupAfterASaveSaysSoAndKeepsTheCompany)
{
    // Armed before the page opens, so the upload that follows the save is sure to meet the fault.
    failUploads();
    MyCompaniesScreen* screen = openCompanies();
    click(screen, "manualCompanyButton");
    ASSERT_TRUE(test::waitUntil([] { return dialog() != nullptr; }));
    for (auto it = kComplete.cbegin(); it != kComplete.cend(); ++it) {
        if (it.key() != QLatin1String("legal_form"))
            fill(it.key().toLatin1().constData(), it.value());
    }
    chooseLegalForm(0);
    saveAndWait(screen, kBackupFailed);
    EXPECT_EQ(storedCompanies().size(), 1u);
}

TEST_F(CompaniesScreensTest, AFailedLoadCanBeTriedAgain)
{
    Database& db = *test::taskResult(AccountDatabase::instance().databaseForTesting());
    // Leaves a table with an id and nothing else, so loading fails on a missing column and the
    // message can be checked for its name.
    db.executeScript(
        QStringLiteral("DROP TABLE IF EXISTS owner_companies; CREATE TABLE owner_companies (id INTEGER PRIMARY KEY)"));
    MyCompaniesScreen* screen = openCompanies();
    EXPECT_TRUE(shown(screen, "loadError").contains(QStringLiteral("name")))
        << shown(screen, "loadError").toStdString();
    // The cut-down table goes before the repair runs, so the retry on the same page can load and
    // finds no companies.
    db.executeScript(QStringLiteral("DROP TABLE owner_companies"));
    ColumnRepair::ensureDatabaseColumns(db); // as the next open does
    click(screen, "retryButton");
    ASSERT_TRUE(test::waitUntil([&] { return child(screen, "noCompaniesText") != nullptr; }));
}
