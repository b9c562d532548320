/*
 * Checks what the boat finances page shows and when it reads again: sections by mode, figures by
 * selection, rejected records, failed loads, missing boats, shared boats and notices of writes.
 * The fixture puts the page on the navigator over a database with one boat, and helpers add
 * charters and expenses with known amounts. A test stores its rows, opens the page, waits for
 * loading() to end, lets pending events settle and reads labels by object name. Rows written
 * through db() reach an open page only when the test announces them, while writes through
 * service() bring their own notice. The column counts of FinanceColumnsGrid are checked on their
 * own, without a page.
 */
#include "app/boat_finances/boat_finance_records.h"
#include "app/boat_finances/boat_finances_screen.h"

#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/finance/finance_columns_grid.h"
#include "app/finance/finance_section.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/records_notifier.h"
#include "app/ui/app_theme.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/theme_controller.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The page over an account database in memory, on the navigator as the dashboard opens it.
class BoatFinancesScreenTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        // Dates and expected texts are derived from this, so they fall in the year the page opens
        // with.
        year = Clock::instance().now().date().year();
        boatId = db().insert("boats",
                             Row{{"uuid", "b-1"},
                                 {"name", "Boat b-1"},
                                 {"created_at", "2024-01-01T10:00:00.000Z"},
                                 {"updated_at", "2024-01-01T10:00:00.000Z"}});
    }

    QString date(int month, int day) const { return QDate(year, month, day).toString(Qt::ISODate); }
    // Stores a charter of 1000,00 gross, with 100,00 withheld, 200,00 of other costs and a deposit
    // of 600,00. Values in extra replace the defaults column by column, or add further columns.
    void addCharter(const char* uuid, Row extra = {})
    {
        Row row{{"uuid", uuid},
                {"boat_id", boatId},
                {"start_date", date(6, 1)},
                {"end_date", date(6, 8)},
                {"customer_name", "Ms Nikolaou"},
                {"charter_days", 7},
                {"gross_cents", 100000},
                {"platform_withheld_cents", 10000},
                {"other_cents", 20000},
                {"deposit_cents", 60000}};
        for (const auto& [column, value] : extra)
            row.set(column, value);
        test::addRow(db(), "boat_charters", row);
    }
    // The type is the receipt type, which the page's receipt filter looks at. The date is fixed in
    // March of the test year, so an expense belongs to the same year as the charter.
    void addExpense(const char* type, qint64 cents)
    {
        test::addRow(db(), "boat_finance_expenses",
                     Row{{"boat_id", boatId},
                         {"expense_date", date(3, 1)},
                         {"title", "Insurance"},
                         {"receipt_type", type},
                         {"amount_cents", cents}});
    }
    // Returns once the first load has ended, whether it succeeded or failed, so a test of the
    // failure can use it too.
    BoatFinancesScreen* open(bool expensesExpanded, bool chartersOnly,
                             std::optional<QString> quickCreate = std::nullopt)
    {
        auto* screen = new BoatFinancesScreen(boatId, expensesExpanded, chartersOnly, std::move(quickCreate));
        RootNavigator::instance().push(screen);
        EXPECT_TRUE(test::waitUntil([&] { return !screen->loading(); }));
        settle();
        return screen;
    }
    template <typename T = QWidget> static T* child(const QWidget* parent, const char* name)
    {
        return parent->findChild<T*>(QLatin1String(name));
    }
    // A missing label gives a text that names it, so a failed comparison says what was absent and
    // no null pointer is read.
    static QString textOf(const QWidget* parent, const char* name)
    {
        auto* label = child<QLabel>(parent, name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }

    int year = 0;
    qint64 boatId = 0;
};

} // namespace

TEST_F(BoatFinancesScreenTest, EachModeShowsItsOwnSections)
{
    addCharter("c-1");
    addExpense("invoice", 5000);
    // Pictures are saved only when this variable names a folder; the checks run either way.
    const QString shots = qEnvironmentVariable("PELORIN_FINANCE_SHOTS");
    // As the application frame styles its pages.
    const AppTheme theme = AppTheme::current();
    QApplication::setPalette(theme.palette());
    qApp->setStyleSheet(theme.styleSheet());
    for (const char* language : {"en", "el"}) {
        LanguageController::instance().setLanguage(QLatin1String(language));
        // Each mode is the other's opposite: charters mode has the charters section and lacks the
        // overview, the expenses and the refuelling button.
        for (bool charters : {false, true}) {
            BoatFinancesScreen* screen = open(true, charters);
            SCOPED_TRACE(std::string(language) + (charters ? " charters" : " full"));
            EXPECT_EQ(screen->chartersMode(), charters);
            EXPECT_EQ(child(screen, "section_charters") != nullptr, charters);
            EXPECT_EQ(child(screen, "section_overview") != nullptr, !charters);
            EXPECT_EQ(child(screen, "section_expenses") != nullptr, !charters);
            EXPECT_EQ(child(screen, "refuelingButton") != nullptr, !charters);
            auto* years = child<QComboBox>(screen, "yearPicker");
            ASSERT_TRUE(years);
            EXPECT_EQ(years->count(), 26);
            if (!charters)
                child<QToolButton>(screen, "sectionHeader_overview")->click();
            // Lays the page out once wide and once narrow, and tall enough for a picture to take
            // in much of it. Nothing is compared at these sizes.
            for (int width : {1280, 420}) {
                RootNavigator::instance().resize(width, 1600);
                settle();
                if (!shots.isEmpty())
                    screen->grab().save(
                        QDir(shots).filePath(QStringLiteral("finance_%1_%2_%3.png")
                                                 .arg(QLatin1String(language),
                                                      charters ? QStringLiteral("charters") : QStringLiteral("full"))
                                                 .arg(width)));
            }
            // Back to an ordinary size, so the next pass does not start from the narrow one.
            RootNavigator::instance().resize(1280, 720);
            RootNavigator::instance().pop();
            settle();
        }
    }
}

TEST_F(BoatFinancesScreenTest, FiguresAndLedgersFollowTheSelection)
{
    addCharter("c-1");
    addExpense("invoice", 5000);
    addExpense("receipt", 700);
    BoatFinancesScreen* screen = open(true, false);
    // The expenses tile adds the charter's other costs to both expenses: 200 + 50 + 7 = 257. The
    // net takes the withheld amount off as well: 1000 - 100 - 257 = 643. The heading counts just
    // the two stored expenses, not the charter's costs.
    EXPECT_EQ(textOf(screen, "tileGrossAmount"), QStringLiteral("1000,00 €"));
    EXPECT_EQ(textOf(screen, "tileExpensesAmount"), QStringLiteral("257,00 €"));
    EXPECT_EQ(textOf(screen, "tileNetAmount"), QStringLiteral("643,00 €"));
    EXPECT_EQ(textOf(screen, "expensesHeadingCount"), QStringLiteral("2"));

    screen->setReceiptFilter(QStringLiteral("receipt"));
    settle();
    EXPECT_EQ(textOf(screen, "expensesHeadingCount"), QStringLiteral("1"));
    // Without the invoice of 50 the expenses are 207, so the net rises to 1000 - 100 - 207 = 693.
    // The charter's own costs are untouched by the filter.
    EXPECT_EQ(textOf(screen, "tileNetAmount"), QStringLiteral("693,00 €"));

    // Another year: nothing recorded, and the empty ledger says which year.
    screen->setYear(year - 1);
    settle();
    EXPECT_EQ(textOf(screen, "expensesHeadingCount"), QStringLiteral("0"));
    EXPECT_EQ(textOf(screen, "emptyExpensesTitle"), QStringLiteral("No expenses for %1").arg(year - 1));
    // Changing the year keeps the receipt filter.
    EXPECT_EQ(screen->selection().receiptFilter, QStringLiteral("receipt"));

    RootNavigator::instance().pop();
    settle();
    BoatFinancesScreen* charters = open(false, true);
    auto* card = child(charters, "charterCard");
    ASSERT_TRUE(card);
    // Net is 1000 - 100 - 200 = 700 and the customer's balance is 1000 - 600 = 400. The owner's
    // net of 300 equals the deposit less the same two deductions, 600 - 100 - 200.
    EXPECT_EQ(textOf(card, "charterDetails"),
              date(6, 1) + QStringLiteral(" — ") + date(6, 8)
                  + QStringLiteral(" · 1000,00 € · Net 700,00 € · Owner net 300,00 € · Customer balance 400,00 €"));
    // The charter's 7 days are 7 × 24 = 168 hours, set against 20 days, the target of a boat that
    // has none stored.
    EXPECT_EQ(textOf(charters, "targetText"), QStringLiteral("168 hours → 7 / 20 days (annual target)"));
    EXPECT_EQ(textOf(charters, "registryDateMissing"),
              QStringLiteral("The initial e-Registry registration date has not been entered."));
}

TEST_F(BoatFinancesScreenTest, TheComplianceBlockShowsItsWindowOrWhatIsMissingInEitherLanguage)
{
    // One year back, so that today lies within the window. addYears turns 29 February into the
    // 28th when the year has no such day, so this date is never a leap day and the same day three
    // years on exists.
    const QDate registered = Clock::instance().now().date().addYears(-1);
    // The window runs from the registration to the same day three years later, without leading
    // zeros: 5 June 2024 gives 5/6/2024 – 5/6/2027.
    const QString window = QStringLiteral("%1/%2/%3 – %4/%5/%6")
                               .arg(registered.day())
                               .arg(registered.month())
                               .arg(registered.year())
                               .arg(registered.day())
                               .arg(registered.month())
                               .arg(registered.year() + 3);
    const struct {
        const char* language;
        const char* noDate;
        const char* noLegalAnswers;
    } cases[] = {
        {"en", "The initial e-Registry registration date has not been entered.",
         "Complete legal category and build year."},
        {"el", "Δεν έχει οριστεί η ημερομηνία αρχικής καταχώρισης στο e-Μητρώο.",
         "Συμπλήρωσε τις νομικές κατηγορίες και το έτος ναυπήγησης."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        LanguageController::instance().setLanguage(QLatin1String(c.language));
        // The previous language left a date behind, so it is cleared first. These writes send no
        // notice, which is why a new page is opened after each of them.
        db().execute("UPDATE boats SET e_registry_date = NULL WHERE id = ?", {boatId});
        BoatFinancesScreen* screen = open(false, true);
        EXPECT_EQ(textOf(screen, "registryDateMissing"), QString::fromUtf8(c.noDate));
        EXPECT_FALSE(child(screen, "complianceWindow"));
        RootNavigator::instance().pop();
        settle();

        db().execute("UPDATE boats SET e_registry_date = ? WHERE id = ?", {registered.toString(Qt::ISODate), boatId});
        screen = open(false, true);
        EXPECT_EQ(textOf(screen, "complianceWindow"), window);
        // The boat has nothing but a name and its time stamps, so the window can be shown while
        // the target still lacks its legal answers.
        EXPECT_EQ(textOf(screen, "complianceTarget"), QString::fromUtf8(c.noLegalAnswers));
        EXPECT_FALSE(child(screen, "registryDateMissing"));
        RootNavigator::instance().pop();
        settle();
    }
}

TEST_F(BoatFinancesScreenTest, ARejectedCharterLeavesThePageUpWithItsCardMarked)
{
    addCharter("sound");
    // Half a cent cannot be a valid amount. The customer's name is changed as well, to tell the
    // two charters apart.
    addCharter("restored", {{"gross_cents", 1500.5}, {"customer_name", "Mr Restored"}});
    BoatFinancesScreen* screen = open(false, true);
    ASSERT_FALSE(screen->loadError());
    // The rejected charter keeps its card next to the sound one instead of disappearing or failing
    // the whole load.
    const QList<QWidget*> cards = screen->findChildren<QWidget*>(QStringLiteral("charterCard"));
    ASSERT_EQ(cards.size(), 2);
    // Counting the marks shows that just one card has an error, and the card's uuid that it is the
    // right one.
    int marked = 0;
    for (QWidget* card : cards) {
        if (auto* error = child<QLabel>(card, "charterCardError")) {
            ++marked;
            EXPECT_EQ(error->text(), QStringLiteral("Invalid amount: gross_cents"));
            EXPECT_EQ(card->property("uuid").toString(), QStringLiteral("restored"));
        }
    }
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(textOf(screen, "chartersLeftOutNote").startsWith(QStringLiteral("1 charter is left out")));
    // The heading counts both charters, although the note says that one is left out.
    EXPECT_EQ(textOf(screen, "chartersHeadingCount"), QStringLiteral("2"));
}

TEST_F(BoatFinancesScreenTest, AFailedLoadCanBeTriedAgain)
{
    // With the table under another name the read fails while its rows are kept, so renaming it
    // back is enough for the retry to succeed.
    db().executeScript("ALTER TABLE boat_charters RENAME TO boat_charters_away");
    BoatFinancesScreen* screen = open(false, false);
    ASSERT_TRUE(screen->loadError());
    EXPECT_TRUE(textOf(screen, "loadError").startsWith(QStringLiteral("Loading error: ")));
    // The error takes the place of the sections; no partly filled page is shown.
    EXPECT_FALSE(child(screen, "section_overview"));

    db().executeScript("ALTER TABLE boat_charters_away RENAME TO boat_charters");
    child<QAbstractButton>(screen, "retryButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->loading(); }));
    settle();
    EXPECT_FALSE(screen->loadError());
    EXPECT_TRUE(child(screen, "section_overview"));
}

TEST_F(BoatFinancesScreenTest, ExpansionOutlivesRefreshAndRefuellingReloads)
{
    QVariantMap refuelArguments;
    RootNavigator::instance().registerRoute(QStringLiteral("maintenance"), [&](const QVariant& arguments) {
        refuelArguments = arguments.toMap();
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("fakeRefuelling"));
        return page;
    });
    BoatFinancesScreen* screen = open(true, false);
    // The constructor's argument opens the expenses, while the overview starts closed.
    EXPECT_TRUE(screen->sectionExpanded(QStringLiteral("expenses")));
    EXPECT_FALSE(screen->sectionExpanded(QStringLiteral("overview")));
    child<QToolButton>(screen, "sectionHeader_expenses")->click();
    EXPECT_FALSE(screen->sectionExpanded(QStringLiteral("expenses")));

    // The refuelling page, and what was written meanwhile shown once it is closed.
    child<QAbstractButton>(screen, "refuelingButton")->click();
    settle();
    ASSERT_EQ(RootNavigator::instance().currentPage()->objectName(), QStringLiteral("fakeRefuelling"));
    EXPECT_EQ(refuelArguments.value("boatId").toLongLong(), boatId);
    EXPECT_EQ(refuelArguments.value("boatName").toString(), QStringLiteral("Boat b-1"));
    // The maintenance route serves several purposes, chosen by its arguments: here refuelling is
    // on, crew tasks are off and the form for adding fuel is not to open by itself.
    EXPECT_TRUE(refuelArguments.value("refuelMode").toBool());
    EXPECT_FALSE(refuelArguments.value("crewTasksMode").toBool());
    EXPECT_FALSE(refuelArguments.value("openAddFuelOnStart").toBool());
    addExpense("invoice", 300);
    // The expense was written straight into the database, so this notice is what tells the page
    // about it while the other page covers it.
    RecordsNotifier::instance().announce({{QStringLiteral("boat_finance_expenses")}, boatId, &service()});
    RootNavigator::instance().pop();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->loading() && child(screen, "expensesHeading"); }));
    settle();
    EXPECT_EQ(textOf(screen, "expensesHeadingCount"), QStringLiteral("1"));
    // Looked up after the reload, since the section found before may have been replaced by a new
    // widget.
    auto* expenses = child<FinanceSection>(screen, "section_expenses");
    ASSERT_TRUE(expenses);
    EXPECT_FALSE(expenses->expanded()) << "the collapsed section stays collapsed through the reload";
}

TEST_F(BoatFinancesScreenTest, ASectionHeaderShowsWhetherItOpensOrCloses)
{
    // The overview starts closed and the expenses open: each header's sign shows its state and
    // turns with a click, so a closed section is never a bare band.
    BoatFinancesScreen* screen = open(true, false);
    // Gives a null image for a sign that is missing or hidden, so the checks below also fail when
    // it exists but cannot be seen.
    const auto chevron = [&](const char* key) {
        auto* sign = child<QLabel>(screen, qPrintable(QStringLiteral("sectionChevron_") + QLatin1String(key)));
        return sign && sign->isVisible() ? sign->pixmap().toImage() : QImage();
    };
    const QImage closedSign = chevron("overview");
    const QImage openSign = chevron("expenses");
    ASSERT_FALSE(closedSign.isNull());
    ASSERT_FALSE(openSign.isNull());
    // If both signs looked alike, the comparisons after the clicks would prove nothing.
    EXPECT_NE(closedSign, openSign);
    struct Case {
        const char* key;
        bool expandedAfter;
    };
    // Each header is clicked once, so the overview opens and the expenses close. Each sign must
    // then equal the picture taken from the other section at the start, which also shows that the
    // sections share the same two signs.
    for (const Case& c : {Case{"overview", true}, Case{"expenses", false}}) {
        SCOPED_TRACE(c.key);
        child<QToolButton>(screen, qPrintable(QStringLiteral("sectionHeader_") + QLatin1String(c.key)))->click();
        settle();
        EXPECT_EQ(screen->sectionExpanded(QLatin1String(c.key)), c.expandedAfter);
        EXPECT_EQ(chevron(c.key), c.expandedAfter ? openSign : closedSign);
    }
}

TEST_F(BoatFinancesScreenTest, QuickCreateAsksOnceAfterTheFirstLoad)
{
    auto* screen = new BoatFinancesScreen(boatId, false, true, QStringLiteral("charter"));
    // The spy is attached before the page is pushed, as the request follows the first load and
    // would be missed through open(), which returns after it.
    QSignalSpy asked(screen, &BoatFinancesScreen::newRecordRequested);
    RootNavigator::instance().push(screen);
    ASSERT_TRUE(test::waitUntil([&] { return asked.count() == 1; }));
    EXPECT_EQ(asked.front().front().toString(), QStringLiteral("charter"));
    EXPECT_TRUE(screen->chartersMode()) << "a charter quick create opens charters mode";
    // A second load must not ask again, so the count stays at 1.
    screen->refresh();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->loading(); }));
    settle();
    EXPECT_EQ(asked.count(), 1);

    // Without boats no editor is asked for.
    db().execute("DELETE FROM boats");
    auto* empty = new BoatFinancesScreen(boatId, true, false, QStringLiteral("expense"));
    QSignalSpy none(empty, &BoatFinancesScreen::newRecordRequested);
    RootNavigator::instance().push(empty);
    ASSERT_TRUE(test::waitUntil([&] { return !empty->loading(); }));
    settle();
    // The load has ended and pending events have run, so a request would have been recorded by
    // now.
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(textOf(empty, "noBoatsText"), QStringLiteral("Add a boat first."));
}

TEST_F(BoatFinancesScreenTest, ABoatThatIsGoneIsSaidAndNoOtherIsShownUntilOneIsChosen)
{
    // A second boat gives the page something it could wrongly switch to, and later fills the
    // picker.
    const qint64 other = db().insert("boats",
                                     Row{{"uuid", "b-2"},
                                         {"name", "Boat b-2"},
                                         {"created_at", "2024-01-01T10:00:00.000Z"},
                                         {"updated_at", "2024-01-01T10:00:00.000Z"}});
    addCharter("c-1");
    const struct {
        const char* language;
        const char* missing;
    } languages[] = {{"en", "The boat is no longer available."}, {"el", "Το σκάφος δεν είναι πια διαθέσιμο."}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        LanguageController::instance().setLanguage(QLatin1String(l.language));
        BoatFinancesScreen* screen = open(true, false);
        ASSERT_EQ(screen->selection().boatId, boatId);
        ASSERT_TRUE(child(screen, "section_overview"));

        // The boat goes without its pages being closed (a restore replaced the records): the
        // page reads again and says so, instead of showing the other boat.
        test::taskResult(service().write({{QStringLiteral("boats")}, std::nullopt}, BackupPolicy::NoBackup,
                                         [this](Database& records) {
            // Written through the gateway, unlike the direct statements elsewhere, so the page is
            // told of the change without the test announcing it. The change names no single boat.
            records.execute("DELETE FROM boats WHERE id = ?", {boatId});
        }));
        // Due timers are fired on each turn, so a reload that waits for one gets to run. The
        // missing-boat page is part of the condition because loading() is false before the reload
        // begins too.
        ASSERT_TRUE(test::waitUntil([&] {
            test::fireDueTimers();
            return !screen->loading() && child(screen, "missingBoatPage");
        }));
        settle();
        // The selection keeps the id of the boat that is gone; it does not slide to the remaining
        // one.
        EXPECT_EQ(screen->selection().boatId, boatId);
        EXPECT_EQ(textOf(screen, "missingBoatText"), QString::fromUtf8(l.missing));
        for (const char* hidden : {"section_overview", "section_expenses", "newExpenseButton", "refuelingButton"})
            EXPECT_FALSE(child(screen, hidden)) << hidden;
        auto* picker = child<QComboBox>(screen, "missingBoatPicker");
        ASSERT_TRUE(picker);
        // The picker holds the one remaining boat, and index -1 means that it is not preselected.
        EXPECT_EQ(picker->count(), 1);
        EXPECT_EQ(picker->currentIndex(), -1);

        // The user's choice, and only it, shows another boat.
        picker->setCurrentIndex(0);
        // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex,
        // so the test emits it.
        emit picker->activated(0);
        settle();
        EXPECT_EQ(screen->selection().boatId, other);
        EXPECT_TRUE(child(screen, "section_overview"));
        EXPECT_FALSE(child(screen, "missingBoatPage"));
        RootNavigator::instance().pop();
        settle();
        // Puts the boat back for the next language. The row may get another id, so boatId is taken
        // anew.
        boatId = db().insert("boats",
                             Row{{"uuid", "b-1"},
                                 {"name", "Boat b-1"},
                                 {"created_at", "2024-01-01T10:00:00.000Z"},
                                 {"updated_at", "2024-01-01T10:00:00.000Z"}});
    }

    // A quick create for a boat that is gone asks for no editor.
    auto* gone = new BoatFinancesScreen(boatId + 100, true, false, QStringLiteral("expense"));
    // An id 100 above the latest boat matches no row. The spy is in place before the push, so a
    // request made after the load would be counted.
    QSignalSpy asked(gone, &BoatFinancesScreen::newRecordRequested);
    RootNavigator::instance().push(gone);
    ASSERT_TRUE(test::waitUntil([&] { return !gone->loading(); }));
    settle();
    EXPECT_EQ(asked.count(), 0);
    EXPECT_TRUE(child(gone, "missingBoatPage"));
}

TEST_F(BoatFinancesScreenTest, AGoneBoatStaysSaidThroughAThemeSwitch)
{
    // Another boat must remain: with none at all the page asks for a first boat instead of saying
    // that this one is gone.
    db().insert("boats",
                Row{{"uuid", "b-2"},
                    {"name", "Boat b-2"},
                    {"created_at", "2024-01-01T10:00:00.000Z"},
                    {"updated_at", "2024-01-01T10:00:00.000Z"}});
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    BoatFinancesScreen* screen = open(true, false);
    test::taskResult(
        service().write({{QStringLiteral("boats")}, std::nullopt}, BackupPolicy::NoBackup,
                        [this](Database& records) { records.execute("DELETE FROM boats WHERE id = ?", {boatId}); }));
    ASSERT_TRUE(test::waitUntil([&] {
        test::fireDueTimers();
        return !screen->loading() && child(screen, "missingBoatPage");
    }));
    settle();

    // The page is built again in the other theme: still the gone boat, nothing picked for the user.
    for (ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
        SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
        // The switch happens with the page open, so its texts and picker must be rebuilt from the
        // kept selection and not from a new load's default.
        test::switchTheme(mode);
        settle();
        EXPECT_EQ(screen->selection().boatId, boatId);
        EXPECT_EQ(textOf(screen, "missingBoatText"), QString::fromUtf8("Το σκάφος δεν είναι πια διαθέσιμο."));
        EXPECT_FALSE(child(screen, "section_overview"));
        auto* picker = child<QComboBox>(screen, "missingBoatPicker");
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->count(), 1);
        EXPECT_EQ(picker->currentIndex(), -1);
        if (mode == ThemeMode::Dark) {
            // Looked at in the dark theme, where a colour left over from the light one would stand
            // out. The list must be empty.
            EXPECT_EQ(test::lightColoursShown(screen), QStringList());
            // HexArgb writes the colour with its alpha, as #AARRGGBB. Letter case may differ in
            // the style sheet, so it is ignored.
            const QString dark = AppTheme::dark().scheme.onSurface.name(QColor::HexArgb);
            EXPECT_TRUE(child(screen, "missingBoatText")->styleSheet().contains(dark, Qt::CaseInsensitive));
            test::saveThemeShot(RootNavigator::instance().window(), QStringLiteral("boat_finances_gone_dark"));
        }
    }
    LanguageController::instance().setLanguage(QStringLiteral("en"));
}

TEST_F(BoatFinancesScreenTest, ASharedBoatShowsNoCompanyAndItsRightsDecideTheControls)
{
    // The account's own boat is the counterpart: linked to a company, it shows the picker and the
    // company's line, so their absence further down comes from the boat being shared.
    const qint64 company = test::addRow(db(), "owner_companies", Row{{"name", "Own company"}});
    db().execute("INSERT INTO owner_company_boats (boat_id, company_id) VALUES (?, ?)", {boatId, company});
    BoatFinancesScreen* own = open(false, false);
    EXPECT_TRUE(child(own, "companyPicker"));
    EXPECT_EQ(textOf(own, "companyLine"), QStringLiteral("Company: Own company"));
    RootNavigator::instance().pop();
    settle();

    std::unique_ptr<Database> projection = test::taskResult(AccountDatabase::createSharedProjection());
    const qint64 shared = projection->insert("boats",
                                             Row{{"uuid", "s-1"},
                                                 {"name", "Shared"},
                                                 {"created_at", "2024-01-01T10:00:00.000Z"},
                                                 {"updated_at", "2024-01-01T10:00:00.000Z"}});
    std::unique_ptr<AccountDatabase> sharedService = test::projectionService(*projection);
    auto* host = new QWidget;
    // Placed before the page is created under the host. The record gives neither ownership nor a
    // right beyond finances.read.
    BoatDatabaseScope::place(
        host,
        test::scopeFields(test::boatRecord(R"({"owner":false,"permissions":{"finances.read":true}})"),
                          sharedService.get()));
    RootNavigator::instance().push(host);
    auto* screen = new BoatFinancesScreen(shared, false, false, std::nullopt, host);
    ASSERT_TRUE(test::waitUntil([&] { return !screen->loading(); }));
    settle();
    EXPECT_FALSE(child(screen, "companyPicker"));
    EXPECT_FALSE(child(screen, "refuelingButton")) << "no engine_fuel.read";
    EXPECT_FALSE(child(screen, "emptyExpenses")) << "no expenses.create";
    // The expenses heading is still there with its count: the right to read shows the ledger,
    // while the missing rights take away just the controls.
    EXPECT_EQ(textOf(screen, "expensesHeadingCount"), QStringLiteral("0"));
}

TEST(FinanceColumnsGrid, ColumnsByWidth)
{
    // Each pair of widths sits on either side of a limit. Tiles go from two columns to three at
    // 350; buttons go from one to two at 440 and to three at 660, so 659 still has two.
    EXPECT_EQ(FinanceColumnsGrid::tileColumns(349), 2);
    EXPECT_EQ(FinanceColumnsGrid::tileColumns(350), 3);
    EXPECT_EQ(FinanceColumnsGrid::buttonColumns(439), 1);
    EXPECT_EQ(FinanceColumnsGrid::buttonColumns(440), 2);
    EXPECT_EQ(FinanceColumnsGrid::buttonColumns(659), 2);
    EXPECT_EQ(FinanceColumnsGrid::buttonColumns(660), 3);
}

// The page follows the writes of the tables it shows in the gateway it reads, whichever page
// made them, and reads nothing for other tables or another gateway.
TEST_F(BoatFinancesScreenTest, AWriteOfWhatItShowsInItsOwnGatewayShowsAndNoOtherWriteReadsAgain)
{
    BoatFinancesScreen* screen = open(true, false);
    ASSERT_EQ(textOf(screen, "expensesHeadingCount"), QStringLiteral("0"));
    std::unique_ptr<Database> projection = test::taskResult(AccountDatabase::createSharedProjection());
    test::FakeSharedBoatData sharedData(*projection);
    // A second gateway over another database, used below only as the sender of a notice.
    std::unique_ptr<AccountDatabase> shared = AccountDatabase::forProjection(*projection, sharedData.hooks());
    struct Quiet {
        const char* what;
        RecordsChanged change;
    };
    // Each notice differs from one that counts in a single respect. The second names the right
    // table and even the same boat id, so the gateway alone must keep the page from reading.
    const Quiet quiet[] = {
        {"a table the page does not show", {{QStringLiteral("personal_finance_entries")}, std::nullopt, &service()}},
        {"another gateway's expenses", {{QStringLiteral("boat_finance_expenses")}, boatId, shared.get()}},
    };
    for (const Quiet& q : quiet) {
        SCOPED_TRACE(q.what);
        // A QPointer becomes null when its widget is destroyed. A reload builds the sections
        // again, so a pointer that is still set shows that none took place, even one already
        // finished.
        const QPointer<QWidget> section = child(screen, "section_expenses");
        ASSERT_TRUE(section);
        RecordsNotifier::instance().announce(q.change);
        settle();
        EXPECT_TRUE(section) << "read again";
        EXPECT_FALSE(screen->loading());
    }

    // Stored from a page opened over it.
    QCoro::Task<QVariant> covered = RootNavigator::instance().push(new QWidget);
    // Lets the covering page come up first, so the save happens while the finances page lies
    // beneath it.
    settle();
    // Saved through the same gateway the page reads, so the notice comes from the save itself and
    // the test announces nothing.
    test::taskResult(BoatFinanceRecords::saveBoatFinanceRow(service(), QStringLiteral("boat_finance_expenses"),
                                                            Row{{"uuid", "expense-elsewhere"},
                                                                {"boat_id", boatId},
                                                                {"expense_date", date(3, 1)},
                                                                {"title", "Mooring"},
                                                                {"category", "Mooring"},
                                                                {"receipt_type", "receipt"},
                                                                {"amount_cents", 77700}}));
    // The count must change while the page is still covered. It is awaited by its text, as
    // loading() alone would already be false before the reload starts.
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return !screen->loading() && textOf(screen, "expensesHeadingCount") == "1";
    }));
    RootNavigator::instance().pop();
    settle();
    // Coming back to the page leaves the figure as it was.
    EXPECT_EQ(textOf(screen, "expensesHeadingCount"), QStringLiteral("1"));
}
