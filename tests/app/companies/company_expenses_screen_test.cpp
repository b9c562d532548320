/*
 * Exercises the company expenses overview through its widgets: what it lists for the chosen
 * company, how filters, cards, deletions and custom categories behave, and what it offers when a
 * load fails. Tests put rows straight into the in-memory database, then open() pushes the screen
 * and waits for its load. Helpers find widgets by object name and act on them, with dialog answers
 * queued before the click that asks. Results are read from labels, the transient bar, the recorded
 * dialog requests and the tables. Language, theme and navigator are singletons, so a test that
 * needs another state sets it before opening the screen.
 */
#include "app/companies/company_category_info_dialog.h"
#include "app/companies/company_expenses_screen.h"
#include "app/companies/company_ledger_screen.h"
#include "app/companies/company_link_store.h"
#include "app/companies/company_store.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/store/database.h"
#include "app/ui/app_theme.h"
#include "app/ui/control_style.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/scrolled_rows.h"
#include "tests/support/task_result.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace pelorin;

namespace {

// The company expenses screen over the account's in-memory database; fake now is 5 March 2025.
class CompanyExpensesScreenTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        time().setNow(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        LanguageController::instance().setLanguage(QStringLiteral("en"));
        RootNavigator::instance().setRoot(new QWidget);
        // The navigator must be shown, because isVisible() is false for a widget whose window is
        // hidden and openCard() depends on that answer.
        RootNavigator::instance().show();
    }

    // Searches the whole subtree and gives null when nothing matches. Tests of absence compare
    // with null, while the other helpers use the result at once and so need the widget to exist.
    template <typename T = QWidget> static T* child(const QObject* parent, const QString& name)
    {
        return parent->findChild<T*>(name);
    }
    qint64 addCompany(const char* name) { return CompanyStore::insert(db(), {{"name", QString::fromUtf8(name)}}); }
    // Writes the row directly, past the ledger's checks and without an assignment to a company.
    // This lets tests store codes and amounts as they need them; the title is built from the uuid,
    // so "paid" becomes "Expense paid".
    void addExpense(const char* uuid, const char* code = "taxes", const char* date = "2025-03-01",
                    qint64 amount = 10000)
    {
        test::addRow(db(), QStringLiteral("company_expenses"),
                     Row{{"uuid", uuid},
                         {"category_code", code},
                         {"title", QStringLiteral("Expense ") + QLatin1String(uuid)},
                         {"expense_date", date},
                         {"amount_cents", amount},
                         {"recurrence", "none"}});
    }
    CompanyExpensesScreen* open(const QString& language = QStringLiteral("en"))
    {
        auto* screen = new CompanyExpensesScreen(language);
        RootNavigator::instance().push(screen);
        waitFor(screen);
        return screen;
    }
    // Also used after an action that makes the screen read again. Settling comes last, so that the
    // widgets are in place before a test looks for them.
    static void waitFor(CompanyExpensesScreen* screen)
    {
        EXPECT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
        settle();
    }
    static QStringList selectorEntries(const QWidget* screen)
    {
        QStringList entries;
        auto* combo = child<QComboBox>(screen, QStringLiteral("companySelector"));
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        return entries;
    }
    static void choose(QWidget* screen, const char* combo, int index)
    {
        auto* box = child<QComboBox>(screen, QLatin1String(combo));
        box->setCurrentIndex(index);
        // Raised by hand because setCurrentIndex does not count as a user's choice. It also
        // reaches the screen when the index is already current, as when the single "No companies"
        // entry is chosen again.
        emit box->activated(index);
        settle();
    }
    static QString countLine(const QWidget* screen)
    {
        return child<QLabel>(screen, QStringLiteral("expenseCountLine"))->text();
    }
    // Opens the group card unless it is open.
    static QWidget* openCard(QWidget* screen, const QString& code)
    {
        QWidget* card = child(screen, QStringLiteral("groupCard_") + code);
        // The header is clicked only while the content is hidden, since a click on a card that a
        // filter or an earlier step has opened could fold it again.
        if (!child(card, QStringLiteral("groupCardContent"))->isVisible())
            child<QToolButton>(card, QStringLiteral("groupCardHeader"))->click();
        settle();
        return card;
    }
    static QWidget* tile(QWidget* screen, const char* uuid)
    {
        return child(screen, QStringLiteral("expenseTile_") + QLatin1String(uuid));
    }
    static void styleFor(ThemeMode mode)
    {
        // The mode goes first: the palette and both style sheets are made from the theme that is
        // read after it.
        ThemeController::instance().setMode(mode);
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
        settle();
    }
    static void shoot(const QString& name)
    {
        // Pictures are written only when the environment names a directory; otherwise the call
        // does nothing, so an ordinary run leaves no files.
        const QString shots = qEnvironmentVariable("PELORIN_SHOTS_DIR");
        if (!shots.isEmpty())
            RootNavigator::instance().grab().save(QStringLiteral("%1/%2.png").arg(shots, name));
    }
    qint64 count(const char* table)
    {
        // A table name cannot be a bound SQL parameter, so it is placed in the statement text;
        // callers pass literals.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
};

} // namespace

TEST_F(CompanyExpensesScreenTest, WithoutCompaniesTheSelectorSaysSoAndTheExpensesOfNoCompanyShow)
{
    addExpense("e1");
    CompanyExpensesScreen* screen = open();
    EXPECT_EQ(selectorEntries(screen), QStringList{"No companies"});
    EXPECT_EQ(screen->selectedCompanyId(), std::nullopt);
    EXPECT_EQ(countLine(screen), QStringLiteral("Showing 1 / 1"));
    // Choosing the placeholder must not turn it into a company: the selected id stays empty.
    choose(screen, "companySelector", 0);
    EXPECT_EQ(screen->selectedCompanyId(), std::nullopt);
    // Nothing to assign to.
    openCard(screen, QStringLiteral("taxes"));
    EXPECT_EQ(child(tile(screen, "e1"), QStringLiteral("assignExpenseButton")), nullptr);
}

TEST_F(CompanyExpensesScreenTest, TheFirstCompanyByNameIsShownAndAnExpenseOfNoCompanyCanBeAssigned)
{
    // beta is inserted before Alpha, so the order expected below cannot come from the order of
    // insertion.
    const qint64 beta = addCompany("beta");
    addCompany("Alpha");
    addExpense("loose");
    CompanyExpensesScreen* screen = open();
    EXPECT_EQ(selectorEntries(screen), (QStringList{"Alpha", "beta", "No company"}));
    // With two companies the loose expense is not given to either of them. Alpha is shown and has
    // nothing, hence 0 / 0, while a separate card tells of the expense of no company.
    EXPECT_EQ(countLine(screen), QStringLiteral("Showing 0 / 0"));
    EXPECT_NE(child(screen, "noCompanyExpensesCard"), nullptr);

    // Index 2 is "No company", after Alpha at 0 and beta at 1.
    choose(screen, "companySelector", 2);
    waitFor(screen);
    EXPECT_EQ(countLine(screen), QStringLiteral("Showing 1 / 1"));
    openCard(screen, QStringLiteral("taxes"));
    auto* assign = child<QPushButton>(tile(screen, "loose"), QStringLiteral("assignExpenseButton"));
    ASSERT_NE(assign, nullptr);
    // Queued before the click, because the click is what asks. Options count from 0, and the
    // assignment row read below shows that option 1 was beta.
    Dialogs::answerNextChoiceForTesting(1);
    assign->click();
    waitFor(screen);
    // The screen still shows the expenses of no company, and the only one has just moved to beta,
    // so nothing is left to list.
    EXPECT_EQ(countLine(screen), QStringLiteral("Showing 0 / 0"));
    EXPECT_EQ(Dialogs::requestsForTesting().back().title, QStringLiteral("Select company"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT company_id FROM company_expense_assignments WHERE expense_uuid = 'loose'"))
            .toInt(),
        beta);
    EXPECT_EQ(backupsAfterDebounce(), 1);
    EXPECT_TRUE(TransientBar::visibleText(screen).isEmpty());
    // With no expense of no company left, the entry goes once another company is chosen.
    choose(screen, "companySelector", 1);
    waitFor(screen);
    EXPECT_EQ(countLine(screen), QStringLiteral("Showing 1 / 1"));
    EXPECT_EQ(selectorEntries(screen), (QStringList{"Alpha", "beta"}));
}

TEST_F(CompanyExpensesScreenTest, DeletingAnExpenseAsksThenRemovesItOrSaysWhyNot)
{
    addCompany("Alpha");
    addExpense("free");
    addExpense("paid", "taxes", "2025-02-01");
    // The payment is already cancelled, but it still counts as history: its expense must be
    // refused deletion below.
    test::addRow(db(), QStringLiteral("company_expense_payments"),
                 Row{{"expense_uuid", "paid"},
                     {"payment_date", "2025-02-02"},
                     {"amount_cents", qint64(100)},
                     {"cancelled_at", "2025-02-03T10:00:00Z"}});
    CompanyExpensesScreen* screen = open();
    // Lets the backups asked for while opening run out and drops their count, so that the check
    // near the end sees the deletion's backup alone.
    backupsAfterDebounce();
    // Assigning the expenses to the sole company was a write of the page's records: it read again.
    waitFor(screen);
    openCard(screen, QStringLiteral("taxes"));

    Dialogs::answerNextConfirmForTesting(true);
    child<QToolButton>(tile(screen, "paid"), QStringLiteral("deleteExpenseButton"))->click();
    // The refusal arrives some time after the click, so the test waits for text in the bar instead
    // of reading it at once.
    ASSERT_TRUE(test::waitUntil([&] { return !TransientBar::visibleText(screen).isEmpty(); }));
    EXPECT_EQ(TransientBar::visibleText(screen),
              QStringLiteral("This expense has payment history and cannot be deleted."));
    EXPECT_EQ(Dialogs::requestsForTesting().back().message, QStringLiteral("Permanently delete \"Expense paid\"?"));

    Dialogs::answerNextConfirmForTesting(true);
    child<QToolButton>(tile(screen, "free"), QStringLiteral("deleteExpenseButton"))->click();
    // The bar may still hold the earlier refusal, so waiting for just any text could end too soon;
    // the exact message is awaited.
    ASSERT_TRUE(
        test::waitUntil([&] { return TransientBar::visibleText(screen) == QStringLiteral("Expense deleted."); }));
    waitFor(screen);
    EXPECT_EQ(countLine(screen), QStringLiteral("Showing 1 / 1"));
    // Two expenses less the deleted one leave 1. The assignments also fall from 2 to 1, so the
    // deleted expense leaves no assignment behind.
    EXPECT_EQ(count("company_expenses"), 1);
    EXPECT_EQ(count("company_expense_assignments"), 1);
    EXPECT_EQ(backupsAfterDebounce(), 1);
    // The card stayed open across the reload.
    EXPECT_NE(tile(screen, "paid"), nullptr);
}

TEST_F(CompanyExpensesScreenTest, DeletingWhatIsAlreadyGoneSaysSoInEitherLanguage)
{
    const struct {
        const char* language;
        const char* categoryGone;
        const char* expenseGone;
    } cases[] = {
        {"en", "Category not found.", "Could not delete expense."},
        {"el", "Η κατηγορία δεν βρέθηκε.", "Δεν ήταν δυνατή η διαγραφή."},
    };
    addCompany("Alpha");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the screen is built, and the same language is handed to the screen, so both
        // sources agree in each pass.
        LanguageController::instance().setLanguage(QLatin1String(c.language));
        // Both passes share one database. Clearing the expenses and custom categories first lets
        // the same code and uuid be inserted again.
        db().execute("DELETE FROM company_expenses");
        db().execute("DELETE FROM company_expense_categories WHERE is_custom = 1");
        test::addRow(db(), QStringLiteral("company_expense_categories"),
                     Row{{"code", "custom_1"},
                         {"name_el", "Λιμάνι"},
                         {"name_en", "Harbour"},
                         {"is_custom", 1},
                         {"is_active", 1},
                         {"created_at", "2025-03-01T10:00:00.000Z"},
                         {"updated_at", "2025-03-01T10:00:00.000Z"}});
        addExpense("gone");
        CompanyExpensesScreen* screen = open(QString::fromLatin1(c.language));
        openCard(screen, QStringLiteral("taxes"));
        // Both buttons are fetched while their rows still exist. The rows are then removed by
        // plain SQL, so the screen goes on offering to delete what is no longer there.
        auto* removeCategory = child<QPushButton>(screen, QStringLiteral("deleteCategoryButton"));
        auto* removeExpense = child<QToolButton>(tile(screen, "gone"), QStringLiteral("deleteExpenseButton"));
        ASSERT_TRUE(removeCategory && removeExpense);
        // Both went elsewhere after the screen listed them.
        db().execute("DELETE FROM company_expense_categories WHERE code = 'custom_1'");
        db().execute("DELETE FROM company_expenses WHERE uuid = 'gone'");

        // The question is still asked, as the screen learns that the row is gone only when it
        // tries to delete it. Each click needs its own queued answer.
        Dialogs::answerNextConfirmForTesting(true);
        removeCategory->click();
        EXPECT_TRUE(test::waitUntil([&] {
            return TransientBar::visibleText(screen) == QString::fromUtf8(c.categoryGone);
        })) << TransientBar::visibleText(screen).toStdString();
        Dialogs::answerNextConfirmForTesting(true);
        removeExpense->click();
        EXPECT_TRUE(test::waitUntil([&] {
            return TransientBar::visibleText(screen) == QString::fromUtf8(c.expenseGone);
        })) << TransientBar::visibleText(screen).toStdString();
        // Takes this pass's screen away, so the next pass starts from the root page with a screen
        // in its own language.
        RootNavigator::instance().pop();
        settle();
    }
}

TEST_F(CompanyExpensesScreenTest, FiltersRedrawFromTheLoadedDataAndResetClearsThem)
{
    addCompany("Alpha");
    addExpense("march", "taxes", "2025-03-01");
    addExpense("old", "personnel", "2024-06-01");
    CompanyExpensesScreen* screen = open();
    // The entry is found by its data, so the test does not depend on where 2024 stands in the
    // list.
    choose(screen, "yearFilter",
           child<QComboBox>(screen, QStringLiteral("yearFilter"))->findData(QStringLiteral("2024")));
    // The first number counts the expenses that pass the filters and the second those of the
    // company: one of the two is from 2024.
    EXPECT_EQ(countLine(screen), QStringLiteral("Showing 1 / 2"));
    EXPECT_EQ(screen->filters().year, QStringLiteral("2024"));
    auto* months = child<QComboBox>(screen, QStringLiteral("monthFilter"));
    // The months follow the chosen year: the leading entry and 2024-06 remain, and 2025-03 is not
    // offered.
    EXPECT_EQ(months->count(), 2);
    EXPECT_EQ(months->itemText(1), QStringLiteral("2024-06"));
    // The group filtered on opens its card.
    choose(screen, "categoryFilter",
           child<QComboBox>(screen, QStringLiteral("categoryFilter"))->findData(QStringLiteral("personnel")));
    EXPECT_TRUE(
        child(child(screen, QStringLiteral("groupCard_personnel")), QStringLiteral("groupCardContent"))->isVisible());
    // The expense in taxes is from 2025, and the category filter now names personnel as well, so
    // no tile for taxes may remain.
    EXPECT_EQ(child(screen, QStringLiteral("groupTile_taxes")), nullptr);

    child<QPushButton>(screen, QStringLiteral("resetFiltersButton"))->click();
    settle();
    EXPECT_EQ(countLine(screen), QStringLiteral("Showing 2 / 2"));
    // "all" is the value that stands for no category filter; an empty text would fail here.
    EXPECT_EQ(screen->filters().category, QStringLiteral("all"));
}

TEST_F(CompanyExpensesScreenTest, TheGroupTilesStandTwoInARowBelow660PixelsAndThreeFrom660)
{
    CompanyExpensesScreen* screen = open();
    // The grid is looked up on each call, so a container rebuilt after a resize is not read
    // through an old pointer.
    const auto columns = [&] {
        auto* grid = static_cast<QGridLayout*>(child(screen, QStringLiteral("groupTiles"))->layout());
        return grid->columnCount();
    };
    // Narrower than the page's widest column, so the window decides the width.
    RootNavigator::instance().resize(800, 720);
    settle();
    // The part of the screen's width that its content cannot use. Adding it turns a wanted content
    // width into a window width: with an extra of 40, the windows would be 699 and 700 wide.
    const int extra = screen->width() - screen->availableWidth();
    for (const auto& [available, expected] : {std::pair{659, 2}, std::pair{660, 3}}) {
        RootNavigator::instance().resize(available + extra, 720);
        settle();
        // Stops the test if the window did not give exactly the wanted width, since the column
        // count would then say nothing about the limit at 660.
        ASSERT_EQ(screen->availableWidth(), available);
        EXPECT_EQ(columns(), expected) << available;
    }
}

TEST_F(CompanyExpensesScreenTest, CustomCategoriesAreAddedOnlyWithANameAndDeletedFromTheirList)
{
    CompanyExpensesScreen* screen = open();
    child<QPushButton>(screen, QStringLiteral("addCategoryButton"))->click();
    QWidget* dialog = nullptr;
    // The condition also stores the dialog it finds, so the pointer is set once the wait succeeds.
    ASSERT_TRUE(test::waitUntil(
        [&] { return (dialog = child(&RootNavigator::instance(), QStringLiteral("companyCategoryDialog"))); }));
    auto* field = child<QLineEdit>(dialog, QStringLiteral("categoryNameField"));
    // Three blanks are no name. The save button stays disabled, and Return must not get round it
    // by saving or closing the dialog.
    QTest::keyClicks(field, QStringLiteral("   "));
    EXPECT_FALSE(child<QPushButton>(dialog, QStringLiteral("categorySaveButton"))->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_NE(child(&RootNavigator::instance(), QStringLiteral("companyCategoryDialog")), nullptr);
    // The field cuts the text to 80 characters. The letter is outside ASCII but takes one QString
    // unit, so 85 letters become 80, counted as letters and not as encoded bytes.
    field->setText(QStringLiteral("Μ").repeated(85));
    EXPECT_EQ(field->text().size(), 80);
    child<QPushButton>(dialog, QStringLiteral("categorySaveButton"))->click();
    ASSERT_TRUE(
        test::waitUntil([&] { return TransientBar::visibleText(screen) == QStringLiteral("Category saved."); }));
    EXPECT_EQ(backupsAfterDebounce(), 1);
    settle();
    auto* remove = child<QPushButton>(screen, QStringLiteral("deleteCategoryButton"));
    ASSERT_NE(remove, nullptr);

    Dialogs::answerNextConfirmForTesting(true);
    remove->click();
    ASSERT_TRUE(
        test::waitUntil([&] { return TransientBar::visibleText(screen) == QStringLiteral("Category deleted."); }));
    // The question quotes the full 80-letter name, neither shortened nor in the 85-letter form
    // that was entered.
    EXPECT_EQ(Dialogs::requestsForTesting().back().message,
              QStringLiteral("Do you want to delete the category \"") + QStringLiteral("Μ").repeated(80)
                  + QStringLiteral("\"?"));
    // The count is that of this step alone: saving the category gave one backup and deleting it
    // gives one more, not a running total of two.
    EXPECT_EQ(backupsAfterDebounce(), 1);
    settle();
    EXPECT_EQ(child(screen, QStringLiteral("deleteCategoryButton")), nullptr);
}

TEST_F(CompanyExpensesScreenTest, FailedFirstLoadsOfferToTryAgain)
{
    // Renaming the table makes the query fail for real and keeps its rows, so the load can succeed
    // once the name is put back.
    db().executeScript(QStringLiteral("ALTER TABLE company_expense_categories RENAME TO kept_categories"));
    auto* screen = new CompanyExpensesScreen(QStringLiteral("en"));
    RootNavigator::instance().push(screen);
    ASSERT_TRUE(test::waitUntil([&] { return child(screen, "retryButton") != nullptr; }));
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("loadError"))->text(), QStringLiteral("Could not load categories."));
    // Mends the first failure and causes the second in one step. The retry then gets past the
    // categories and stops at the expenses, which have their own failure section.
    db().executeScript(QStringLiteral("ALTER TABLE kept_categories RENAME TO company_expense_categories;"
                                      "ALTER TABLE company_expenses RENAME TO kept_expenses"));
    child<QPushButton>(screen, QStringLiteral("retryButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return child(screen, "overviewLoadFailure") != nullptr; }));
    EXPECT_EQ(child<QLabel>(child(screen, QStringLiteral("overviewLoadFailure")), QStringLiteral("loadError"))->text(),
              QStringLiteral("Could not load expenses."));
    // The buttons around the overview stay usable.
    EXPECT_TRUE(child<QPushButton>(screen, QStringLiteral("addCategoryButton"))->isEnabled());
    db().executeScript(QStringLiteral("ALTER TABLE kept_expenses RENAME TO company_expenses"));
    // The button is looked up inside the failure section, so this retry is the overview's own and
    // not one belonging to the whole page.
    child<QPushButton>(child(screen, QStringLiteral("overviewLoadFailure")), QStringLiteral("retryButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return child(screen, "companyOverviewSection") != nullptr; }));
}

TEST_F(CompanyExpensesScreenTest, AnAmountSumBeyondTheRangeFailsTheLoadAsAFormatError)
{
    // Each amount fits in 64 bits by itself, but their sum is the maximum - 5 + 10, which is 5
    // beyond it. The load has to report this instead of showing a wrapped total.
    addExpense("a", "taxes", "2025-03-01", std::numeric_limits<qint64>::max() - 5);
    addExpense("b", "taxes", "2025-03-02", 10);
    auto* screen = new CompanyExpensesScreen(QStringLiteral("en"));
    RootNavigator::instance().push(screen);
    ASSERT_TRUE(test::waitUntil([&] { return child(screen, "overviewLoadFailure") != nullptr; }));
    EXPECT_EQ(child<QLabel>(screen, QStringLiteral("overviewLoadError"))->text(),
              QStringLiteral("Invalid amount: amount_cents"));
}

TEST_F(CompanyExpensesScreenTest, BothScreensFollowTheLanguageAndThemeAtBothWidths)
{
    const qint64 company = addCompany("Αιγαίο Ναυτιλιακή ΙΚΕ");
    const qint64 boat = db().insert(QStringLiteral("boats"),
                                    Row{{"uuid", "b"},
                                        {"name", "Θάλασσα"},
                                        {"created_at", "2025-01-01T00:00:00.000Z"},
                                        {"updated_at", "2025-01-01T00:00:00.000Z"}});
    CompanyLinkStore::linkBoat(db(), boat, company);
    const qint64 van = db().insert(QStringLiteral("personal_vehicles"),
                                   Row{{"type", "Van"},
                                       {"make", "Ford"},
                                       {"model", "Transit"},
                                       {"registration", "ΙΚΧ-1234"},
                                       {"owner_company_id", company}});
    db().execute(
        QStringLiteral(
            "INSERT INTO personal_vehicle_services (vehicle_id, service_date, description, cost, payment_status) "
            "VALUES (?, '2025-02-10', 'Oil change', 180.5, 'paid')"),
        {van});
    addExpense("fee", "professional_fees", "2025-03-01", 45000);
    addExpense("tax", "taxes", "2025-02-15", 120000);
    // addExpense() has no argument for a subcategory, so it is set afterwards; the tile's date
    // line is expected to show its name.
    db().execute(QStringLiteral("UPDATE company_expenses SET subcategory_code = 'company_fees' WHERE uuid = 'tax'"));
    // No category row is added for custom_9, so the page also has to draw an expense whose code
    // has no entry of its own here.
    addExpense("gone", "custom_9", "2025-01-20", 3000);
    // 40000 of the 120000 cents are paid, which leaves 80000: the balance of 800,00 € checked in
    // each pass.
    test::addRow(db(), QStringLiteral("company_expense_payments"),
                 Row{{"expense_uuid", "tax"}, {"payment_date", "2025-02-20"}, {"amount_cents", qint64(40000)}});
    // Two languages, two themes and two widths make eight passes over the same rows. Each pass
    // builds both screens anew and pops them again, so no widget carries over into the next.
    for (const char* language : {"en", "el"}) {
        LanguageController::instance().setLanguage(QLatin1String(language));
        for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
            styleFor(mode);
            const QString suffix = QStringLiteral("%1-%2").arg(
                QLatin1String(language), QLatin1String(mode == ThemeMode::Dark ? "dark" : "light"));
            for (const int width : {1280, 650}) {
                RootNavigator::instance().resize(width, 720);
                // open() passes "en" in the Greek passes too, and the labels below are still
                // expected in the language set on the controller.
                CompanyExpensesScreen* screen = open();
                for (const char* code : {"taxes", "professional_fees"})
                    openCard(screen, QLatin1String(code));
                // This card is not named with the groupCard_ prefix, so openCard() cannot find it.
                // The screen is new, and one click on the header opens the card.
                child<QToolButton>(child(screen, QStringLiteral("vehicleExpensesCard")),
                                   QStringLiteral("groupCardHeader"))
                    ->click();
                settle();
                EXPECT_EQ(child<QLabel>(tile(screen, "tax"), QStringLiteral("expenseDateLine"))->text(),
                          QStringLiteral("15/02/2025 · ")
                              + pickText(QLatin1String(language), "Εταιρικά τέλη", "Company fees"));
                EXPECT_EQ(child<QLabel>(tile(screen, "tax"), QStringLiteral("expenseBalance"))->text(),
                          pickText(QLatin1String(language), "Υπόλοιπο", "Balance") + QStringLiteral(": 800,00 €"));
                shoot(QStringLiteral("company-expenses-%1-%2").arg(suffix).arg(width));
                // Then the open cards at the top of the window.
                auto* list = child<QScrollArea>(screen, QStringLiteral("companyExpensesList"));
                QWidget* vehicles = child(screen, QStringLiteral("vehicleExpensesCard"));
                // The card's top is measured within the scrolled content, which gives the scroll
                // value that brings it to the upper edge; 8 less leaves a small gap above it.
                list->verticalScrollBar()->setValue(vehicles->mapTo(list->widget(), QPoint(0, 0)).y() - 8);
                settle();
                shoot(QStringLiteral("company-expenses-cards-%1-%2").arg(suffix).arg(width));
                RootNavigator::instance().pop();
                settle();

                auto* links = new CompanyLedgerScreen(company, QStringLiteral("Αιγαίο Ναυτιλιακή ΙΚΕ"));
                RootNavigator::instance().push(links);
                // The row's object name holds the vehicle's database id, so its presence shows
                // that the link to this very vehicle has loaded.
                ASSERT_TRUE(test::waitUntil(
                    [&] { return child(links, QStringLiteral("linkedVehicle%1").arg(van)) != nullptr; }));
                settle();
                EXPECT_EQ(
                    child<QLabel>(child(links, QStringLiteral("linkedVehicle%1").arg(van)), QStringLiteral("linkLabel"))
                        ->text(),
                    QStringLiteral("Ford Transit · ΙΚΧ-1234"));
                shoot(QStringLiteral("company-links-%1-%2").arg(suffix).arg(width));
                RootNavigator::instance().pop();
                settle();
            }
        }
    }
}

TEST_F(CompanyExpensesScreenTest, TheCategoryInformationOpensOnlyForCodesWithAnExplanation)
{
    CompanyExpensesScreen* screen = open();
    // For these codes show() must report false and ask nothing. The check after the loop covers
    // them together, as a single recorded request would make the list non-empty.
    for (const char* code : {"finance_costs", "professional_fees", "third_party_services", "custom_1"})
        EXPECT_FALSE(
            test::taskResult(CompanyCategoryInfoDialog::show(screen, QLatin1String(code), QStringLiteral("en"))))
            << code;
    EXPECT_TRUE(Dialogs::requestsForTesting().isEmpty());

    Dialogs::answerNextChoiceForTesting(0);
    // The language is an argument of its own: the controller is set to English, yet title, message
    // and button are expected in Greek.
    EXPECT_TRUE(
        test::taskResult(CompanyCategoryInfoDialog::show(screen, QStringLiteral("registry"), QStringLiteral("el"))));
    const DialogRequest request = Dialogs::requestsForTesting().back();
    EXPECT_EQ(request.title, QStringLiteral("ΓΕΜΗ & Εταιρικές Υποχρεώσεις (παλιά κατηγορία)"));
    EXPECT_EQ(request.message,
              QStringLiteral("Τέλη ΓΕΜΗ, επιμελητηρίου και λοιπές εταιρικές υποχρεώσεις ή καταχωρίσεις."));
    EXPECT_EQ(request.options, QStringList{"Κλείσιμο"});
}

// A group of thousands of expenses opens with the tiles in view and builds the rest as
// scrolling reaches them: never thousands of tiles at once.
TEST_F(CompanyExpensesScreenTest, AGroupOfThousandsOfExpensesBuildsItsTilesAsTheyComeIntoView)
{
    // The recursion counts i from 0 to 1999, which gives 2000 rows in one statement. Dates repeat
    // after 365 rows: i = 364 falls on 2024-12-30 and i = 365 is back on 2024-01-01.
    db().executeScript(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
        "INSERT INTO company_expenses (uuid, category_code, title, expense_date, amount_cents, recurrence, created_at, "
        "updated_at) "
        "SELECT 'bulk-' || i, 'taxes', 'Expense ' || i, date('2024-01-01', '+' || (i % 365) || ' days'), 1000 + i, "
        "'none', '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z' FROM n"));
    auto* screen = open();
    // Opened from further down the page, which stays where it is.
    auto* list = screen->findChild<QScrollArea*>();
    ASSERT_NE(list, nullptr);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    settle();
    const int scrolled = list->verticalScrollBar()->value();
    // If the closed page fitted the window, the value would be 0 and the check that opening the
    // card leaves it alone would prove nothing.
    ASSERT_GT(scrolled, 0);
    openCard(screen, QStringLiteral("taxes"));
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
    shoot(QStringLiteral("company-expenses-long-group"));
    // Counts the title labels that exist in the widget tree, whether or not they are in view, so
    // it measures how many tiles have been built.
    const auto tilesShown = [screen] {
        QStringList titles;
        for (const QLabel* title : screen->findChildren<QLabel*>(QStringLiteral("expenseTitle")))
            titles << title->text();
        return titles;
    };
    const QStringList first = tilesShown();
    ASSERT_FALSE(first.isEmpty());
    // The limit is loose on purpose: how many tiles fit depends on fonts and heights, but it must
    // stay far from 2000.
    EXPECT_LT(first.size(), 100);
    EXPECT_LT(test::scrollToTheEndGrowing(list, tilesShown, 3).size(), 2000);
}
