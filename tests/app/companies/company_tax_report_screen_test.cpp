/*
 * Drives the tax report screen through its own widgets: a test writes companies, boats and amounts
 * to the database, opens the screen, clicks or types, and reads the labels back. Rows go in before
 * the screen opens, because opening it starts the load. After each action settle() lets the
 * pending work finish before anything is checked. Navigator, channels, language and theme are
 * process-wide singletons, so the fixture attaches its own channels and closes its screens again.
 * Delayed reads run on the fixture's clock and answer only when a test advances it. The two render
 * tests write pictures and skip themselves unless a folder is given.
 */
#include "app/boats/boat_store.h"
#include "app/companies/company_store.h"
#include "app/companies/company_tax_report_screen.h"
#include "app/companies/company_tax_store.h"
#include "app/companies/my_companies_screen.h"
#include "app/core/language_controller.h"
#include "app/core/platform_channels.h"
#include "app/core/timer_source.h"
#include "app/shell/finance_routes.h"
#include "app/store/database.h"
#include "app/ui/app_theme.h"
#include "app/ui/control_style.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/section_table.h"
#include "app/ui/switch.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/app/dashboard/fake_url_launcher.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace pelorin;

namespace {

// The tax report over the account's in-memory database; today is 15 June 2026 in Athens and a
// fake URL launcher stands in for the browser.
class CompanyTaxReportScreenTest : public test::ScreenTest<test::FinanceTest> {
protected:
    // The clock is set before a test can open a screen, since the screen's starting year and its
    // cut at today depend on it. The launcher is installed in the registry before the registry is
    // attached, so the channels are complete once the app can reach them.
    void SetUp() override
    {
        ScreenTest::SetUp();
        pinTimeZone();
        time().setNow(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        m_launcher.install(m_channels);
        PlatformChannels::instance().attach(&m_channels);
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
    }
    // Screens close first, while the channels and the database they may still use exist. The
    // channels are then detached, because the registry is a member of this fixture and the
    // singleton would otherwise keep a pointer to a destroyed object.
    void TearDown() override
    {
        closeScreens();
        PlatformChannels::instance().attach(nullptr);
        ScreenTest::TearDown();
    }

    // Pushes the screen and returns it once its load is over, so callers can check figures and
    // fields at once. The navigator shows the page from then on; tests that open a second one pop
    // the first themselves.
    CompanyTaxReportScreen* open(std::optional<qint64> company = std::nullopt)
    {
        auto* screen = new CompanyTaxReportScreen(company);
        RootNavigator::instance().push(screen);
        EXPECT_TRUE(test::waitUntil([&] { return !screen->isBusy(); }));
        settle();
        return screen;
    }
    // Searches the whole tree below the parent and gives null when no widget has that name. Tests
    // use the null as the sign that a row was not built at all, which differs from a row that
    // exists but is hidden; see shown().
    template <typename T = QWidget> static T* find(const QWidget* parent, const char* name)
    {
        return parent->findChild<T*>(QLatin1String(name));
    }
    // The amount of a row the screen shows, empty when the row is not there.
    static QString amount(const QWidget* screen, const char* row)
    {
        const QWidget* found = find(screen, row);
        return found ? find<QLabel>(found, "taxAmount")->text() : QString();
    }
    // Replaces the field's text with real key events, so the field's input filter and its edit
    // signals take part as they do for a user. Selecting everything first makes the first key
    // overwrite the old text. Empty text needs the Delete key, because keyClicks with an empty
    // string sends nothing and would leave the old value.
    static void type(QWidget* screen, const char* field, const QString& text)
    {
        auto* edit = find<QLineEdit>(screen, field);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        settle();
    }
    static QPushButton* saveButton(const QWidget* screen) { return find<QPushButton>(screen, "taxSaveButton"); }
    // True only when the widget exists and is not hidden below the screen. isVisibleTo asks about
    // the path up to the screen, so the answer doesn't depend on the window itself being on
    // display, nor on the widget being scrolled into view.
    static bool shown(const QWidget* screen, const char* name)
    {
        const QWidget* found = find(screen, name);
        return found && found->isVisibleTo(const_cast<QWidget*>(screen));
    }
    qint64 company(const char* name) { return CompanyStore::insert(db(), {{"name", name}}); }
    // The expense belongs to the boat, not to the company; it reaches the company's figures only
    // through the owner_company_boats row written here.
    void linkedBoatWithExpense(qint64 companyId, const char* uuid, const char* date, qint64 cents)
    {
        const qint64 boat = BoatStore::insert(db(), test::sampleBoat(QLatin1String(uuid)));
        db().execute("INSERT INTO owner_company_boats (boat_id, company_id) VALUES (?, ?)", {boat, companyId});
        test::addRow(db(), "boat_finance_expenses",
                     Row{{"boat_id", boat}, {"expense_date", date}, {"amount_cents", cents}});
    }

    // A company with its settings stored for 2026 (rate in percent).
    qint64 companyWithSettings(const char* name, double rate)
    {
        const qint64 id = company(name);
        // The first value is the tax rate and the last the fees; a reopened form shows them as
        // "22.0" for a rate of 22 and "650.00".
        CompanyTaxStore::save(db(), id, 2026, CompanyTaxValues{rate, 80, 150, 1200, 300, 650});
        return id;
    }
    // One save writes to both tables, so a test that wants to prove nothing was written must
    // compare the two together, before and after.
    Rows taxRows()
    {
        Rows rows = snapshot("company_tax_estimates");
        const Rows actuals = snapshot("company_tax_actuals");
        rows.insert(rows.end(), actuals.begin(), actuals.end());
        return rows;
    }
    // True as soon as one of the six fields is enabled. A false answer therefore proves that the
    // whole form is closed, while a true one proves only that some field is open.
    static bool fieldsEnabled(const QWidget* screen)
    {
        bool any = false;
        for (const char* field : {"taxRateField", "taxPrepaymentRateField", "taxOffsetField", "taxIncomeTaxField",
                                  "taxNewAdvanceField", "taxFeesField"})
            any = any || find<QLineEdit>(screen, field)->isEnabled();
        return any;
    }

    // PlatformChannels holds a pointer to this registry from SetUp until TearDown.
    engine::MethodChannelRegistry m_channels;
    test::FakeUrlLauncher m_launcher;
};

} // namespace

TEST_F(CompanyTaxReportScreenTest, WithoutCompaniesTheHintZerosADisabledSaveAndTheSources)
{
    CompanyTaxReportScreen* screen = open();
    EXPECT_FALSE(screen->selectedCompany());
    EXPECT_TRUE(shown(screen, "taxNoCompanyHint"));
    // With no company to choose from, the picker is not built, rather than shown empty.
    EXPECT_FALSE(find(screen, "taxCompanyPicker"));
    EXPECT_EQ(amount(screen, "taxRevenueRow"), QStringLiteral("0,00 €"));
    EXPECT_EQ(amount(screen, "taxResultRow"), QStringLiteral("0,00 €"));
    // A result of exactly 0 counts as positive.
    EXPECT_TRUE(find(screen, "taxPositiveResult"));
    EXPECT_FALSE(saveButton(screen)->isEnabled());
    EXPECT_TRUE(find(screen, "taxOfficialSourcesCard"));
    // Both tables exist after the screen was merely opened, with nothing saved.
    EXPECT_TRUE(db().tableExists("company_tax_estimates"));
    EXPECT_TRUE(db().tableExists("company_tax_actuals"));
}

TEST_F(CompanyTaxReportScreenTest, AGoneCompanyGivesWayToTheFirstByNameAndFiguresFollowTheChoices)
{
    const qint64 zeta = company("Zeta");
    // Inserted second and written in lower case on purpose: neither insertion order nor a plain
    // byte order, where "Z" comes before "a", would put it first.
    const qint64 alpha = company("alpha");
    linkedBoatWithExpense(zeta, "z", "2026-02-01", 5000);
    linkedBoatWithExpense(alpha, "a", "2026-03-01", 1234);
    // No company has the id 999, as with a link to one that was since removed, so the screen falls
    // back to the first by name.
    CompanyTaxReportScreen* screen = open(999);
    EXPECT_EQ(screen->selectedCompany(), alpha);
    EXPECT_EQ(amount(screen, "taxExpensesRow"), QStringLiteral("12,34 €"));
    EXPECT_EQ(amount(screen, "taxResultRow"), QStringLiteral("-12,34 €"));
    EXPECT_TRUE(find(screen, "taxNegativeResult"));
    // Row 3 is March. It has no revenue, so the difference is 0 less 12,34.
    EXPECT_EQ(find<QLabel>(find(screen, "taxMonthRow3"), "taxMonthDifference")->text(), QStringLiteral("-12,34 €"));

    auto* picker = find<QComboBox>(screen, "taxCompanyPicker");
    picker->setCurrentIndex(picker->findData(zeta));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it to stand for the click.
    emit picker->activated(picker->currentIndex());
    settle();
    EXPECT_EQ(screen->selectedCompany(), zeta);
    EXPECT_EQ(amount(screen, "taxExpensesRow"), QStringLiteral("50,00 €"));

    find<QToolButton>(screen, "taxNextYearButton")->click();
    settle();
    EXPECT_EQ(screen->taxYear(), 2027);
    EXPECT_EQ(find<QLabel>(screen, "taxYearLabel")->text(), QStringLiteral("2027"));
    // The current year's records are the year before's, whole.
    EXPECT_EQ(screen->figures().previousExpenses, 5000);
    // The same-period note belongs to a year that is cut at today. It is absent for 2027, back for
    // 2026, and gone again once the switch is off and 2026 counts whole.
    EXPECT_FALSE(find(screen, "taxSamePeriod"));
    find<QToolButton>(screen, "taxPreviousYearButton")->click();
    settle();
    EXPECT_TRUE(find(screen, "taxSamePeriod"));
    find<Switch>(screen, "taxOnlyThroughTodaySwitch")->click();
    settle();
    EXPECT_FALSE(find(screen, "taxSamePeriod"));
}

TEST_F(CompanyTaxReportScreenTest, TypingUpdatesTheEstimateAndUnreadableFieldsKeepSaveOff)
{
    const qint64 alpha = company("Alpha");
    const qint64 boat = BoatStore::insert(db(), test::sampleBoat(QStringLiteral("Meltemi")));
    db().execute("INSERT INTO owner_company_boats (boat_id, company_id) VALUES (?, ?)", {boat, alpha});
    // Revenue of 10.000,00 € with no costs, so the result equals the revenue and the percentages
    // below can be read straight off it.
    test::addRow(db(), "boat_charters",
                 Row{{"boat_id", boat}, {"start_date", "2026-05-01"}, {"gross_cents", 1'000'000}});
    CompanyTaxReportScreen* screen = open();
    EXPECT_TRUE(shown(screen, "taxRateHint"));
    // Without a rate there is no estimate row at all, only the hint; typing a rate swaps the two,
    // and clearing it at the end swaps them back.
    EXPECT_FALSE(find(screen, "taxEstimatedTaxRow"));

    type(screen, "taxRateField", "22");
    EXPECT_FALSE(shown(screen, "taxRateHint"));
    EXPECT_EQ(amount(screen, "taxEstimatedTaxRow"), QStringLiteral("2200,00 €"));
    type(screen, "taxPrepaymentRateField", "50");
    EXPECT_EQ(amount(screen, "taxEstimatedAdvanceRow"), QStringLiteral("1100,00 €"));
    // 22% of 10000 is 2200, half of that is 1100, and with the offset field empty nothing is taken
    // off their sum.
    EXPECT_EQ(amount(screen, "taxEstimatedBalanceRow"), QStringLiteral("3300,00 €"));
    EXPECT_FALSE(shown(screen, "taxRatesWarning"));
    EXPECT_TRUE(saveButton(screen)->isEnabled());

    // Out of range: warned, not saveable, the estimate still shown.
    type(screen, "taxRateField", "100,5");
    EXPECT_TRUE(shown(screen, "taxRatesWarning"));
    EXPECT_FALSE(saveButton(screen)->isEnabled());
    // 100.5% of 10000; the rate is used as typed and not clamped to 100.
    EXPECT_EQ(amount(screen, "taxEstimatedTaxRow"), QStringLiteral("10050,00 €"));
    type(screen, "taxRateField", "100");
    EXPECT_TRUE(saveButton(screen)->isEnabled());

    // The field's filter lets "1.234,5" through; it would be stored as 0, so Save stays off.
    type(screen, "taxFeesField", "1.234,5");
    EXPECT_TRUE(shown(screen, "taxActualAssessmentRow"));
    // The same warning serves unreadable fields, although both rates are in range at this point.
    EXPECT_TRUE(shown(screen, "taxRatesWarning"));
    EXPECT_FALSE(saveButton(screen)->isEnabled());
    type(screen, "taxFeesField", "");
    // The assessment row follows its own fields: with the fees cleared and the others never
    // filled, it is removed again.
    EXPECT_FALSE(find(screen, "taxActualAssessmentRow"));
    EXPECT_TRUE(saveButton(screen)->isEnabled());

    type(screen, "taxRateField", "");
    EXPECT_TRUE(shown(screen, "taxRateHint"));
    EXPECT_FALSE(find(screen, "taxEstimatedTaxRow"));
}

// Walks one set of values through the whole round: typed, saved, read back into a new screen, then
// carried into the next year.
TEST_F(CompanyTaxReportScreenTest, SavedSettingsComeBackAndTheNextYearCarriesTheNewAdvance)
{
    const qint64 alpha = company("Alpha");
    CompanyTaxReportScreen* screen = open(alpha);
    type(screen, "taxRateField", "22");
    type(screen, "taxOffsetField", "150");
    type(screen, "taxNewAdvanceField", "300");
    saveButton(screen)->click();
    settle();
    EXPECT_EQ(TransientBar::visibleText(screen), QStringLiteral("Settings saved."));
    saveButton(screen)->click(); // a second save keeps one row per table
    settle();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM company_tax_estimates").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM company_tax_actuals").toInt(), 1);
    // The first screen is closed so that the values checked below come from the database and not
    // from fields that still hold what was typed.
    RootNavigator::instance().popPage(screen);
    settle();

    screen = open(alpha);
    EXPECT_EQ(find<QLineEdit>(screen, "taxRateField")->text(), QStringLiteral("22.0"));
    // The saved offset comes back with one decimal and the new advance with two, since the two
    // fields format their stored values differently.
    EXPECT_EQ(find<QLineEdit>(screen, "taxOffsetField")->text(), QStringLiteral("150.0"));
    EXPECT_EQ(find<QLineEdit>(screen, "taxNewAdvanceField")->text(), QStringLiteral("300.00"));
    EXPECT_EQ(find<QLabel>(screen, "taxNewAdvanceFieldLabel")->text(), QStringLiteral("New advance for 2027"));

    find<QToolButton>(screen, "taxNextYearButton")->click();
    settle();
    // Only the advance moves on: 2027 has no settings of its own, so its rate stays empty while
    // its offset takes the 300 entered for 2026 as the new advance. The 150 offset of 2026 is not
    // reused.
    EXPECT_EQ(find<QLineEdit>(screen, "taxRateField")->text(), QString());
    EXPECT_EQ(find<QLineEdit>(screen, "taxOffsetField")->text(), QStringLiteral("300.00"));
    EXPECT_EQ(find<QLabel>(screen, "taxCarriedAdvance")->text(), QStringLiteral("Carried from 2026: 300,00 €"));
}

TEST_F(CompanyTaxReportScreenTest, OfficialSourcesOpenThroughTheLauncherAndARefusalSaysSo)
{
    CompanyTaxReportScreen* screen = open();
    for (const char* link : {"taxLinkVat", "taxLinkMydata", "taxLinkIncomeTax", "taxLinkRegistry"}) {
        find<QPushButton>(screen, link)->click();
        settle();
    }
    EXPECT_EQ(m_launcher.launched,
              (QStringList{"https://www.aade.gr/diloseis-fpa-vies", "https://www.aade.gr/mydata-ilektronika-biblia",
                           "https://www.aade.gr/dilosi-forologias-eisodimatos-nomikon-prosopon-ontotiton",
                           "https://www.businessportal.gr/"}));
    // An accepted link leaves no message; the bar appears only after the launcher refuses, which
    // the next line makes it do.
    EXPECT_EQ(TransientBar::visibleText(screen), QString());
    m_launcher.opens = false;
    find<QPushButton>(screen, "taxLinkVat")->click();
    settle();
    EXPECT_EQ(TransientBar::visibleText(screen), QStringLiteral("Could not open the link."));
}

// Covers both ways in. The button on a company's card opens the report for that company, while the
// menu entry passes no arguments and so leaves the choice to the screen.
TEST_F(CompanyTaxReportScreenTest, TheCompanyCardAndTheSideMenuOpenIt)
{
    company("Alpha");
    const qint64 beta = company("Beta");
    auto* companies = new MyCompaniesScreen;
    RootNavigator::instance().push(companies);
    // The cards appear only after the list has loaded, so the test waits for the second one. Cards
    // are numbered from 0, which makes companyCard1 Beta's.
    ASSERT_TRUE(test::waitUntil([&] { return find(companies, "companyCard1") != nullptr; }));
    settle();
    find<QPushButton>(find(companies, "companyCard1"), "companyTaxReportButton")->click();
    settle();
    auto* report = qobject_cast<CompanyTaxReportScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(report);
    ASSERT_TRUE(test::waitUntil([&] { return !report->isBusy(); }));
    EXPECT_EQ(report->selectedCompany(), beta);

    // Emptied first, so the entry found below can only come from registerFinanceRoutes.
    SectionTable::resetForTesting();
    registerFinanceRoutes();
    const SectionEntry* tile = SectionTable::instance().find("companyTaxReport");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->english, QStringLiteral("Tax report"));
    EXPECT_EQ(tile->greek, QStringLiteral("Φορολογική αναφορά"));
    EXPECT_EQ(tile->group, QStringLiteral("financialManagement"));
    EXPECT_EQ(tile->position, 6);
    EXPECT_TRUE(tile->personalOnly);
    EXPECT_TRUE(tile->arguments.isEmpty());
    // Builds the page by route name, as the menu does, which also proves that the route is
    // registered and yields this screen type.
    auto* fromMenu = qobject_cast<CompanyTaxReportScreen*>(
        RootNavigator::instance().makeNamed(tile->route, tile->arguments));
    ASSERT_TRUE(fromMenu);
    RootNavigator::instance().push(fromMenu);
    ASSERT_TRUE(test::waitUntil([&] { return !fromMenu->isBusy(); }));
    // With no company asked for, the screen must pick the same one that heads the store's list.
    EXPECT_EQ(fromMenu->selectedCompany(), CompanyStore::list(db()).front().value("id").toInt());
}

TEST_F(CompanyTaxReportScreenTest, RendersWithTheChartInBothLanguagesLightAndDark)
{
    const QString shots = qEnvironmentVariable("PELORIN_SHOTS_DIR");
    // The test makes pictures for a person to look at and checks nothing about them, so without a
    // folder there is nothing for it to do.
    if (shots.isEmpty())
        GTEST_SKIP() << "PELORIN_SHOTS_DIR names the folder for the renders";
    const qint64 alpha = company("Alpha Yachting");
    const qint64 boat = BoatStore::insert(db(), test::sampleBoat(QStringLiteral("Meltemi")));
    db().execute("INSERT INTO owner_company_boats (boat_id, company_id) VALUES (?, ?)", {boat, alpha});
    // Revenue grows by 3000,00 € a month, from 3000,00 in January to 18000,00 in June, and
    // commission is 15% of it. In January that is 450,00 of commission and 490,00 of diesel. The
    // expenses dated 2025 give the year-before comparison something to show.
    for (int month = 1; month <= 6; ++month) {
        test::addRow(db(), "boat_charters",
                     Row{{"boat_id", boat},
                         {"start_date", QStringLiteral("2026-%1-03").arg(month, 2, 10, QLatin1Char('0'))},
                         {"gross_cents", 300000 * month},
                         {"commission_bps", 1500},
                         {"diesel_cents", 40000 + 9000 * month}});
        test::addRow(db(), "boat_finance_expenses",
                     Row{{"boat_id", boat},
                         {"expense_date", QStringLiteral("2025-%1-10").arg(month, 2, 10, QLatin1Char('0'))},
                         {"amount_cents", 150000}});
    }
    // Pushes March below zero, so the chart has a negative month to draw: 9000,00 of revenue less
    // 1350,00 commission, 670,00 diesel and this 15000,00 leaves -8020,00.
    test::addRow(db(), "boat_finance_expenses",
                 Row{{"boat_id", boat}, {"expense_date", "2026-03-20"}, {"amount_cents", 1500000}});
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        ThemeController::instance().setMode(mode);
        const AppTheme theme = AppTheme::current();
        // Palette and style sheet are set on the application before a screen is built, so each
        // screen is drawn in the theme of its pass.
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
            LanguageController::instance().setLanguage(language);
            CompanyTaxReportScreen* screen = open(alpha);
            type(screen, "taxRateField", "22");
            type(screen, "taxPrepaymentRateField", "80");
            // The monthly details and the official sources are folded out so that the pictures
            // include them.
            find<QToolButton>(screen, "taxMonthlyDetailsToggle")->click();
            find<QToolButton>(screen, "taxOfficialSourcesToggle")->click();
            settle();
            const QString name
                = QStringLiteral("%1/tax-%2-%3").arg(shots, language, mode == ThemeMode::Dark ? "dark" : "light");
            auto* list = screen->findChild<QScrollArea*>("companyTaxReportList");
            QScrollBar* scroll = list->verticalScrollBar();
            // Moves down 620 pixels per picture until the end is reached. The scroll bar limits
            // the value to its maximum, which is what ends the loop: with a maximum of 1000 the
            // positions are 0, 620 and 1000, three pictures. The test for part 0 makes sure a page
            // that needs no scrolling is still drawn once.
            for (int part = 0; part == 0 || scroll->value() < scroll->maximum(); ++part) {
                scroll->setValue(part * 620);
                settle();
                RootNavigator::instance().grab().save(name + QStringLiteral("-%1.png").arg(part));
            }
            // Each pass removes its screen before the next language or theme is set, so just one
            // report is open at a time.
            RootNavigator::instance().popPage(screen);
            settle();
        }
    }
}

// An unread form looks just like an empty one, and saving it would replace the stored settings
// with zeros. The test therefore checks that the failure closes the fields and Save, that a direct
// save writes nothing, and that a successful retry opens the form with the stored values.
TEST_F(CompanyTaxReportScreenTest, AFailedSettingsReadKeepsTheFormClosedUntilTryAgainFillsIt)
{
    const qint64 alpha = companyWithSettings("Alpha", 22);
    const Rows stored = taxRows();
    // Renaming a column makes the settings query fail while the rows stay as they are, and
    // renaming it back cures the failure.
    db().execute("ALTER TABLE company_tax_actuals RENAME COLUMN fee TO fee_away");
    CompanyTaxReportScreen* screen = open(alpha);
    EXPECT_TRUE(shown(screen, "taxSettingsFailure"));
    EXPECT_TRUE(find<QLabel>(screen, "taxSettingsError")
                    ->text()
                    .startsWith(QStringLiteral("Could not load the tax settings: ")));
    EXPECT_EQ(find<QPushButton>(screen, "taxSettingsRetryButton")->text(), QStringLiteral("Try again"));
    EXPECT_FALSE(fieldsEnabled(screen));
    EXPECT_EQ(find<QLineEdit>(screen, "taxRateField")->text(), QString());
    EXPECT_FALSE(saveButton(screen)->isEnabled());
    // Calls the save directly, past the disabled button, to show that the screen itself refuses
    // and does not rely on the button alone.
    test::taskResult(screen->saveTaxSettings());
    settle();
    // The old name must be back before the rows are compared, as the snapshot would otherwise
    // carry a different column name, and before the retry, which has to succeed.
    db().execute("ALTER TABLE company_tax_actuals RENAME COLUMN fee_away TO fee");
    EXPECT_EQ(taxRows(), stored) << "nothing saved over the unread form";

    // Switched while the failure is on display, so the text of the retry button has to change in
    // place.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    settle();
    EXPECT_EQ(find<QPushButton>(screen, "taxSettingsRetryButton")->text(), QStringLiteral("Δοκίμασε ξανά"));
    find<QPushButton>(screen, "taxSettingsRetryButton")->click();
    settle();
    EXPECT_FALSE(shown(screen, "taxSettingsFailure"));
    EXPECT_TRUE(fieldsEnabled(screen));
    EXPECT_EQ(find<QLineEdit>(screen, "taxRateField")->text(), QStringLiteral("22.0"));
    EXPECT_EQ(find<QLineEdit>(screen, "taxFeesField")->text(), QStringLiteral("650.00"));
    EXPECT_TRUE(saveButton(screen)->isEnabled());
    // Filling the form from the store must not write to it.
    EXPECT_EQ(taxRows(), stored);
}

// Covers the time between choosing a year and the arrival of its settings. The fields must be
// empty and closed during it, or 2026's values could be saved under 2027.
TEST_F(CompanyTaxReportScreenTest, APendingSettingsReadKeepsSaveOff)
{
    const qint64 alpha = companyWithSettings("Alpha", 22);
    // 2027 gets a rate of its own, 30 against 22, so the field shows which year's row filled it.
    CompanyTaxStore::save(db(), alpha, 2027, CompanyTaxValues{30, 0, 0, 0, 0, 0});
    const Rows stored = taxRows();
    CompanyTaxReportScreen* screen = open(alpha);
    ASSERT_TRUE(saveButton(screen)->isEnabled());
    // Installed after the screen has opened, so the first load is not held up; only the change of
    // year below waits the 100 ms.
    screen->delaySettingsReadsForTesting(
        [](qint64, int) { return TimerSource::instance().delay(std::chrono::milliseconds(100)); });
    find<QToolButton>(screen, "taxNextYearButton")->click();
    // Settling does not move the clock, so the read is still waiting when the checks below run.
    settle();
    EXPECT_FALSE(saveButton(screen)->isEnabled());
    EXPECT_FALSE(fieldsEnabled(screen));
    EXPECT_EQ(find<QLineEdit>(screen, "taxRateField")->text(), QString()) << "2026's rate is not shown under 2027";
    // Even a direct call must not store the blank form while the read is out.
    test::taskResult(screen->saveTaxSettings());
    EXPECT_EQ(taxRows(), stored);

    // Lets the delayed read answer; only now may the fields fill and Save open.
    time().advance(std::chrono::milliseconds(100));
    settle();
    EXPECT_EQ(find<QLineEdit>(screen, "taxRateField")->text(), QStringLiteral("30.0"));
    EXPECT_TRUE(saveButton(screen)->isEnabled());
    EXPECT_EQ(taxRows(), stored);
}

// Two reads are under way at once and answer in the reverse order. The field must follow the
// company chosen last, not the answer that came last.
TEST_F(CompanyTaxReportScreenTest, OnlyTheNewestSettingsLoadMayFillTheFields)
{
    const qint64 alpha = companyWithSettings("Alpha", 22);
    const qint64 beta = company("Beta");
    CompanyTaxStore::save(db(), beta, 2026, CompanyTaxValues{33, 0, 0, 0, 0, 0});
    CompanyTaxReportScreen* screen = open(alpha);
    // Beta's read is asked first and answers last.
    screen->delaySettingsReadsForTesting([beta](qint64 company, int) {
        return TimerSource::instance().delay(std::chrono::milliseconds(company == beta ? 200 : 50));
    });
    for (const qint64 chosen : {beta, alpha}) {
        auto* picker = find<QComboBox>(screen, "taxCompanyPicker");
        picker->setCurrentIndex(picker->findData(chosen));
        emit picker->activated(picker->currentIndex());
        settle();
    }
    // At 50 ms Alpha's answer is in and Beta's is still 150 ms away.
    time().advance(std::chrono::milliseconds(50));
    settle();
    EXPECT_EQ(find<QLineEdit>(screen, "taxRateField")->text(), QStringLiteral("22.0"));
    // The clock is now at 200 ms and Beta's read answers. Taking it would show 33 under Alpha's
    // name, and Save would then store Beta's rate for Alpha.
    time().advance(std::chrono::milliseconds(150));
    settle();
    EXPECT_EQ(screen->selectedCompany(), alpha);
    EXPECT_EQ(find<QLineEdit>(screen, "taxRateField")->text(), QStringLiteral("22.0"))
        << "Beta's late answer is dropped";
    EXPECT_TRUE(saveButton(screen)->isEnabled());
}

TEST_F(CompanyTaxReportScreenTest, RendersAFailedSettingsReadInBothLanguagesLightAndDark)
{
    const QString shots = qEnvironmentVariable("PELORIN_SHOTS_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "PELORIN_SHOTS_DIR names the folder for the renders";
    const qint64 alpha = companyWithSettings("Alpha Yachting", 22);
    // Left renamed for the whole test, so the settings read fails in each of the four passes.
    db().execute("ALTER TABLE company_tax_actuals RENAME COLUMN fee TO fee_away");
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        ThemeController::instance().setMode(mode);
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
            LanguageController::instance().setLanguage(language);
            CompanyTaxReportScreen* screen = open(alpha);
            auto* list = screen->findChild<QScrollArea*>("companyTaxReportList");
            // The failure notice may lie below the visible part of the page, and grab() captures
            // only what is in view, so it is scrolled to first.
            list->ensureWidgetVisible(find(screen, "taxSettingsFailure"));
            settle();
            RootNavigator::instance().grab().save(
                QStringLiteral("%1/tax-unread-%2-%3.png")
                    .arg(shots, language, mode == ThemeMode::Dark ? "dark" : "light"));
            RootNavigator::instance().popPage(screen);
            settle();
        }
    }
}
