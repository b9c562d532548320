/*
 * Drives the boat expense editor as a user would, alone and through the boat finances page, on an
 * in-memory database. The tests find widgets by object name, type or click, and then look at the
 * labels, at the value the editor returns or at the stored rows. The editor is a page on the
 * RootNavigator and its task ends when that page closes: with the form after a save, with nothing
 * after going back. When the page opened the editor, it is the page that writes the result to the
 * database. Dialog answers must be queued before the click that asks for them.
 */
#include "app/boat_finances/boat_expense_dialog.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/shell/finance_routes.h"
#include "app/store/database.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/app/ui/wheel_check.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Chosen for its edges: "2024-5-1" is not padded and does not read as a date, "Boatyard" is not
// one of the offered categories and so counts as custom, and 12550 cents must appear as 125.50.
const Row kStoredExpense{
    {"uuid", "e-1"},          {"boat_id", 1},           {"receipt_type", "invoice"}, {"expense_date", "2024-5-1"},
    {"title", "Antifouling"}, {"category", "Boatyard"}, {"amount_cents", 12550},     {"notes", "Two coats"}};

// The expense editor and the finance page's ways into it, over an account database in memory.
class BoatExpenseDialogTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The editor and the finance page are pushed on this navigator, and visibility and clicks
        // need a root that is shown.
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        boatId = db().insert("boats",
                             Row{{"uuid", "b-1"},
                                 {"name", "Thalassa"},
                                 {"created_at", "2024-01-01T10:00:00.000Z"},
                                 {"updated_at", "2024-01-01T10:00:00.000Z"}});
    }

    // Gives null for a null parent as well as for a name that is not found or has another type, so
    // a lookup can be used directly to check that a widget is absent.
    template <typename T = QWidget> static T* child(const QWidget* parent, const char* name)
    {
        return parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // Null whenever the page on top is not an expense editor, which lets tests wait for the editor
    // to appear.
    static BoatExpenseDialog* editor()
    {
        return qobject_cast<BoatExpenseDialog*>(RootNavigator::instance().currentPage());
    }
    using Opened = std::shared_ptr<test::Awaited<std::optional<BoatExpenseDialog::Saved>>>;
    static Opened open(const std::optional<Row>& row, bool canEdit, bool shared = false)
    {
        // Runs in the background because the task finishes only when the editor closes, and the
        // test has to work the editor meanwhile. New expenses start on the fixed date 14 March
        // 2025, so results do not depend on the day of the run.
        Opened opened = test::awaitInBackground(
            BoatExpenseDialog::open(nullptr, BoatExpenseForm::start(row, QDate(2025, 3, 14)), canEdit, shared,
                                    LanguageController::instance().language()));
        settle();
        return opened;
    }
    BoatFinancesScreen* openPage()
    {
        auto* page = new BoatFinancesScreen(boatId, true, false, std::nullopt);
        RootNavigator::instance().push(page);
        // The page loads its rows asynchronously; looking for cards or buttons before that would
        // find none.
        EXPECT_TRUE(test::waitFollowing([&] { return !page->loading(); }));
        settle();
        return page;
    }

    qint64 boatId = 0;
};

} // namespace

TEST_F(BoatExpenseDialogTest, AStoredExpenseOpensAsItIsAndReadOnlyWithoutTheRight)
{
    Opened opened = open(kStoredExpense, false);
    BoatExpenseDialog* page = editor();
    ASSERT_TRUE(page);
    // A category outside the list selects the custom entry, and its text goes to the field beside
    // it, which is shown only for that choice.
    EXPECT_EQ(child<QComboBox>(page, "expenseCategory")->currentData().toString(), QStringLiteral("__custom__"));
    EXPECT_EQ(child<QLineEdit>(page, "expenseCustomCategory")->text(), QStringLiteral("Boatyard"));
    EXPECT_TRUE(child(page, "expenseCustomCategory")->isVisibleTo(page));
    EXPECT_EQ(child<QComboBox>(page, "expenseDocumentType")->currentData().toString(), QStringLiteral("invoice"));
    EXPECT_EQ(child<QLineEdit>(page, "expenseAmountField")->text(), QStringLiteral("125.50"));
    EXPECT_EQ(child<QLabel>(page, "expenseDateText")->text(), QStringLiteral("2024-5-1"));
    // Without the right to edit, the save button is not just disabled but absent.
    EXPECT_FALSE(child(page, "saveExpenseButton"));
    for (const char* name : {"expenseCategory", "expenseDocumentType", "expenseCustomCategory", "expenseTitleField",
                             "expenseAmountField", "expenseNotesField", "attachReceiptButton"})
        EXPECT_FALSE(child(page, name)->isEnabled()) << name;
    // Only the date still opens its picker; a typed date that does not read starts it today.
    Dialogs::answerNextDateForTesting(QDate(2024, 5, 1));
    // The answer queued above is taken by the picker this click opens.
    child<QPushButton>(page, "expenseDateRow")->click();
    settle();
    // The stored text 2024-5-1 does not read, so the picker begins at today and not at 1 May 2024.
    // The picked date then replaces the text in padded form.
    EXPECT_EQ(Dialogs::requestsForTesting().back().initialDate, Clock::instance().now().date());
    EXPECT_EQ(child<QLabel>(page, "expenseDateText")->text(), QStringLiteral("01/05/2024"));
    RootNavigator::instance().goBack();
    ASSERT_TRUE(test::waitFollowing([&] { return opened->done; }));
    // Going back returns no value, although the date was changed on the way.
    EXPECT_FALSE(opened->value);
}

TEST_F(BoatExpenseDialogTest, SaveKeepsTheEditorOpenUntilDateTitleCategoryAndAmountHold)
{
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    Opened opened = open(std::nullopt, true);
    BoatExpenseDialog* page = editor();
    ASSERT_TRUE(page);
    auto* category = child<QComboBox>(page, "expenseCategory");
    // No category is preselected, so the user has to choose one before saving.
    EXPECT_EQ(category->currentIndex(), -1);
    // Of the 19 entries the last, index 18, is the custom choice used further down.
    EXPECT_EQ(category->count(), 19);
    EXPECT_EQ(category->itemText(0), QStringLiteral("Καρνάγιο"));
    child<QLineEdit>(page, "expenseTitleField")->insert(QStringLiteral("Βαφή"));
    QTest::keyClicks(child<QLineEdit>(page, "expenseAmountField"), QStringLiteral("1e300"));
    auto* save = child<QPushButton>(page, "saveExpenseButton");
    save->click();
    // The title is filled in, but no category has been chosen. The same message covers all the
    // fields, and the editor stays on top with its task still open.
    EXPECT_EQ(child<QLabel>(page, "expenseError")->text(), QStringLiteral("Έλεγξε ημερομηνία, περιγραφή και ποσό."));
    EXPECT_TRUE(RootNavigator::instance().isCurrent(page));

    // The custom choice asks for its own text; the category is what the user typed.
    category->setCurrentIndex(18);
    // QComboBox emits activated only when a user picks an entry, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit category->activated(18);
    EXPECT_TRUE(child(page, "expenseCustomCategory")->isVisibleTo(page));
    child<QLineEdit>(page, "expenseCustomCategory")->insert(QStringLiteral("Δύτης"));
    child<QLineEdit>(page, "expenseAmountField")->clear();
    // A comma works as the decimal sign, and one decimal is enough: 125,5 becomes 12550 cents.
    QTest::keyClicks(child<QLineEdit>(page, "expenseAmountField"), QStringLiteral("125,5"));
    save->click();
    ASSERT_TRUE(test::waitFollowing([&] { return opened->done; }));
    ASSERT_TRUE(opened->value);
    // The editor has stored nothing itself; toRow turns the returned form into the row that a
    // caller would save.
    const Row row = opened->value->form.toRow(boatId, QStringLiteral("u"));
    EXPECT_EQ(row.value(QStringLiteral("category")).toText(), QStringLiteral("Δύτης"));
    EXPECT_EQ(row.value(QStringLiteral("amount_cents")).toInt(), 12550);
    // The untouched start date passed to open, now in ISO form.
    EXPECT_EQ(row.value(QStringLiteral("expense_date")).toText(), QStringLiteral("2025-03-14"));
    EXPECT_FALSE(opened->value->receipt);
}

TEST_F(BoatExpenseDialogTest, ASharedBoatTakesNoReceipt)
{
    // The third argument marks the boat as shared; the user may still edit, so the attach button
    // is enabled and it is the click that gets refused.
    Opened opened = open(std::nullopt, true, true);
    BoatExpenseDialog* page = editor();
    ASSERT_TRUE(page);
    child<QPushButton>(page, "attachReceiptButton")->click();
    settle();
    // No picker was asked (there is none here, so asking would have shown its failure).
    EXPECT_EQ(child<QLabel>(page, "receiptStatusText")->text(),
              QStringLiteral("Receipts can be attached only to your own boats."));
    // The refusal belongs to the receipt and appears beside it, so the form's own error line stays
    // empty and the expense can still be saved.
    EXPECT_TRUE(child<QLabel>(page, "expenseError")->text().isEmpty());
    EXPECT_TRUE(child(page, "attachReceiptButton")->isEnabled());
    EXPECT_FALSE(child(page, "attachedReceipt")->isVisibleTo(page));
}

TEST_F(BoatExpenseDialogTest, ThePageOpensTheEditorAndSavesWhatItReturns)
{
    test::addRow(db(), "boat_finance_expenses",
                 Row{{"uuid", "e-1"},
                     {"boat_id", boatId},
                     {"expense_date", Clock::instance().now().date().toString(Qt::ISODate)},
                     {"title", "Antifouling"},
                     {"category", "Boatyard"},
                     {"receipt_type", "invoice"},
                     {"amount_cents", 12550}});
    BoatFinancesScreen* page = openPage();
    auto* card = child(page, "expenseCard");
    ASSERT_TRUE(card);
    // The card is looked up as a plain QWidget, which has no click(), so a mouse event is sent to
    // a point inside it.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 10));
    settle();
    ASSERT_TRUE(editor());
    EXPECT_EQ(child<QLineEdit>(editor(), "expenseTitleField")->text(), QStringLiteral("Antifouling"));
    // The old amount is cleared first, as the typed keys would otherwise be added to 125.50.
    child<QLineEdit>(editor(), "expenseAmountField")->setText(QString());
    QTest::keyClicks(child<QLineEdit>(editor(), "expenseAmountField"), QStringLiteral("99.99"));
    child<QPushButton>(editor(), "saveExpenseButton")->click();
    // The page saves after the editor has closed, so the test polls the table until 99.99 has
    // arrived as 9999 cents.
    ASSERT_TRUE(test::waitFollowing([&] {
        return snapshot("boat_finance_expenses").front().value(QStringLiteral("amount_cents")).toInt() == 9999;
    }));
    // Still one row: the edit must update the expense under its uuid and not insert a second one.
    // The custom category was not touched and has to come through unchanged.
    EXPECT_EQ(snapshot("boat_finance_expenses").size(), 1u);
    EXPECT_EQ(snapshot("boat_finance_expenses").front().value(QStringLiteral("category")).toText(),
              QStringLiteral("Boatyard"));
    // The list is refreshed after the save, and the label may be missing for a moment while it is,
    // so it is looked up again and checked for null in each round. The page writes the amount with
    // a comma, unlike the editor's field.
    ASSERT_TRUE(test::waitFollowing([&] {
        return child<QLabel>(page, "expenseAmount")
            && child<QLabel>(page, "expenseAmount")->text() == QStringLiteral("99,99 €");
    }));

    // A row without a uuid cannot be deleted and asks nothing.
    test::taskResult(page->confirmDeleteOtherExpense(Row{{"boat_id", boatId}, {"title", "x"}, {"amount_cents", 1}}));
    EXPECT_EQ(TransientBar::visibleText(page), QStringLiteral("Unable to identify the expense."));
    // No request at all may be recorded here: the missing uuid has to be noticed before the
    // confirmation is shown.
    EXPECT_TRUE(Dialogs::requestsForTesting().isEmpty());
    // Cancelling the confirmation keeps the expense.
    Dialogs::answerNextConfirmForTesting(false);
    child<QToolButton>(page, "deleteExpenseButton")->click();
    settle();
    // The last recorded request proves that the question was asked, so the row was kept because of
    // the answer and not because the click did nothing.
    EXPECT_EQ(Dialogs::requestsForTesting().back().title, QStringLiteral("Delete expense?"));
    EXPECT_EQ(snapshot("boat_finance_expenses").size(), 1u);
}

TEST_F(BoatExpenseDialogTest, TheEmptyLedgerAndQuickCreateOpenANewExpense)
{
    BoatFinancesScreen* page = openPage();
    auto* add = child<QPushButton>(page, "emptyExpensesAddButton");
    ASSERT_TRUE(add);
    ASSERT_TRUE(child(page, "newExpenseButton"));
    add->click();
    settle();
    ASSERT_TRUE(editor());
    // The page starts the form itself, so the date is the clock's today and not the fixed one that
    // open in this fixture passes.
    EXPECT_EQ(editor()->form().expenseDate, Clock::instance().now().date().toString(Qt::ISODate));
    RootNavigator::instance().goBack();
    settle();
    // Leaving a new expense by going back must not store an empty row.
    EXPECT_TRUE(snapshot("boat_finance_expenses").empty());

    // The dashboard's shortcut opens the page that way, second in its menu.
    registerFinanceRoutes();
    const QuickAddEntry* shortcut = QuickAddTable::instance().find(QStringLiteral("newBoatExpense"));
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(shortcut->position, 2);
    EXPECT_TRUE(shortcut->permissions.empty());
    EXPECT_TRUE(shortcut->ownerOnly);
    QVariantMap arguments = shortcut->arguments;
    // The shortcut's own arguments do not say which boat is meant, so the caller adds the id
    // before pushing the route.
    arguments.insert(QStringLiteral("boatId"), boatId);
    RootNavigator::instance().pushNamed(shortcut->route, arguments);
    ASSERT_TRUE(test::waitFollowing([&] { return editor() != nullptr; }));
    // The form carries no stored row, which is what makes it a new expense.
    EXPECT_FALSE(editor()->form().row);
    // The tables are shared by the whole process, so what the registration added is dropped again
    // before other tests look at them.
    QuickAddTable::resetForTesting();
    SectionTable::resetForTesting();
}

TEST_F(BoatExpenseDialogTest, RendersInBothLanguagesAndThemes)
{
    // When the variable is unset the test still opens every combination but writes no images.
    const QString shots = qEnvironmentVariable("PELORIN_EXPENSE_SHOTS");
    for (const char* language : {"en", "el"}) {
        for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
            LanguageController::instance().setLanguage(QLatin1String(language));
            ThemeController::instance().setMode(mode);
            // Read after the mode is set, since current() has to give the palette and style sheet
            // of the new theme.
            const AppTheme theme = AppTheme::current();
            QApplication::setPalette(theme.palette());
            qApp->setStyleSheet(theme.styleSheet());
            Opened opened = open(kStoredExpense, true);
            BoatExpenseDialog* page = editor();
            ASSERT_TRUE(page);
            // The stored date 2024-5-1 does not read, so Save is refused. This puts the error line
            // on the page, where it is part of what gets drawn.
            child<QPushButton>(page, "saveExpenseButton")->click();
            settle();
            EXPECT_FALSE(child<QLabel>(page, "expenseError")->text().isEmpty());
            // One image for each language and theme, such as expense_el_dark.png.
            if (!shots.isEmpty())
                page->grab().save(QDir(shots).filePath(
                    QStringLiteral("expense_%1_%2.png")
                        .arg(QLatin1String(language),
                             mode == ThemeMode::Dark ? QStringLiteral("dark") : QStringLiteral("light"))));
            // The editor is closed and its task awaited before the next round, so every
            // combination gets a newly built page.
            RootNavigator::instance().goBack();
            ASSERT_TRUE(test::waitFollowing([&] { return opened->done; }));
        }
    }
}

TEST_F(BoatExpenseDialogTest, TheWheelOverTheChoicesScrollsTheEditorInstead)
{
    RootNavigator::instance().resize(1280, 720);
    Opened opened = open(std::nullopt, true);
    ASSERT_TRUE(editor());
    // The helper returns how many value widgets it tried. The count must be above zero, or an
    // editor in which it found none would pass.
    EXPECT_GT(test::expectWheelPassesOverValues(editor()), 0);
}
