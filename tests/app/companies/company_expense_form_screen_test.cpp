/*
 * Drives the expense form through its widgets, found by object name, and checks what ends up in an
 * in-memory database. A test pushes the screen onto the root navigator with open(), fills fields
 * with choose() and type(), then clicks the save button and waits for the save to end. The awaited
 * value of the push tells the outcome: it stays pending while the form is open, holds
 * CompanyExpenseFields after a save, and is an invalid QVariant when the form was left. The
 * set-up's clock and category rows are shared by the tests, so changing them shifts the expected
 * dates and category lists.
 */
#include "app/companies/company_expense_form_screen.h"
#include "app/companies/company_store.h"
#include "app/core/language_controller.h"
#include "app/store/database.h"
#include "app/store/records_notifier.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/app/ui/wheel_check.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"
#include "tests/support/widget_lookup.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace pelorin;

namespace {

// The expense form over the account's in-memory database with its default categories; fake
// today is 5 March 2025.
class CompanyExpenseFormTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        // The inherited set-up comes first, because the lines below already use the inherited
        // clock and database.
        ScreenTest::SetUp();
        time().setNow(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        // This category is active but custom, so the tests can tell the two conditions apart: a
        // new expense is not offered it, while an edit of an expense that already has it is.
        test::addRow(db(), QStringLiteral("company_expense_categories"),
                     Row{{"code", "custom_1"},
                         {"name_el", "Δικό μου"},
                         {"name_en", "Mine"},
                         {"is_custom", 1},
                         {"is_active", 1}});
        // Switching off one default group leaves five for a new expense. The tests that count
        // combo entries rely on this.
        db().execute(
            QStringLiteral("UPDATE company_expense_categories SET is_active = 0 WHERE code = 'finance_costs'"));
        addBoat(QStringLiteral("b1"));
    }

    // The result is held apart from the screen, so a test can still read the outcome after a
    // successful save has destroyed the screen and cleared the QPointer.
    struct Opened {
        QPointer<CompanyExpenseFormScreen> screen; // gone once a save went through
        std::shared_ptr<test::Awaited<QVariant>> result;
    };
    // Without an expense the form starts a new one, and with a row it edits that row. The company
    // is the one a new expense gets assigned to; left out, the expense stays unassigned.
    Opened open(std::optional<Row> expense = std::nullopt, std::optional<qint64> company = std::nullopt)
    {
        std::optional<CompanyExpenseRecord> edited;
        if (expense)
            edited = CompanyExpenseRecord::fromRow(*expense);
        auto* screen = new CompanyExpenseFormScreen(QStringLiteral("en"), std::move(edited), company);
        auto result = test::awaitInBackground(RootNavigator::instance().push(screen));
        // Reading or choosing combo entries makes sense only after loading has ended, so no test
        // gets its hands on the screen before that.
        EXPECT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
        settle();
        return {screen, result};
    }
    template <typename T = QWidget> static T* child(const QObject* parent, const char* name)
    {
        return test::requiredChild<T>(parent, QLatin1String(name));
    }
    // Picks an entry by its item data and not by its label, so the tests do not depend on the
    // wording. An ASSERT in a helper leaves only the helper: the test is marked as failed but
    // carries on after the call.
    static void choose(QWidget* screen, const char* combo, const QString& data)
    {
        auto* box = child<QComboBox>(screen, combo);
        // findData gives -1 for a code that is not offered. Setting that index would silently
        // clear the combo, hence the check before it is used.
        const int index = box->findData(data);
        ASSERT_GE(index, 0) << combo << " " << data.toStdString();
        box->setCurrentIndex(index);
        // Qt emits activated for a choice by the user and not for setCurrentIndex, so the signal
        // is sent by hand to make this count as a user's choice.
        emit box->activated(index);
        settle();
    }
    // setText emits textChanged but not textEdited, which Qt keeps for typing by the user. The
    // extra emit makes the form see an edit, for instance to take down the field's error message.
    static void type(QWidget* screen, const char* field, const QString& text)
    {
        auto* edit = child<QLineEdit>(screen, field);
        edit->setText(text);
        emit edit->textEdited(text);
    }
    // Gives the item data in display order, so comparing with a list checks the order of the
    // entries as well as their presence.
    static QStringList comboCodes(QWidget* screen, const char* combo)
    {
        QStringList codes;
        auto* box = child<QComboBox>(screen, combo);
        for (int i = 0; i < box->count(); ++i)
            codes << box->itemData(i).toString();
        return codes;
    }
    // A filled new expense, saved; waits for the save to end.
    static void fillAndSave(CompanyExpenseFormScreen* screen)
    {
        choose(screen, "expenseCategoryField", QStringLiteral("taxes"));
        type(screen, "expenseTitleField", QStringLiteral("VAT"));
        // The decimal comma is part of the input format: "125,50" is stored as 12550 cents.
        type(screen, "expenseAmountField", QStringLiteral("125,50"));
        save(screen);
    }
    // Also used for forms that refuse to save; then nothing is being saved and the wait ends at
    // once. After a save that went through, the caller must look at the result or the database and
    // no longer at the screen.
    static void save(CompanyExpenseFormScreen* screen)
    {
        child<QPushButton>(screen, "saveExpenseButton")->click();
        EXPECT_TRUE(test::waitUntil([&] { return !screen->isSaving(); }));
        settle();
    }
    // The row must exist, since front() is taken from the query result directly. The copy is a
    // snapshot, so read it again after a save to see the new values.
    Row expenseRow(const char* uuid)
    {
        return db()
            .query(QStringLiteral("SELECT * FROM company_expenses WHERE uuid = ?"), {QString::fromLatin1(uuid)})
            .front();
    }
    // Stores an expense whose date, recurrence and notes differ from what a blank form would give,
    // so a save that resets one of them shows up. A null boat or subcategory becomes SQL NULL. No
    // assignment row is written with it.
    void addExpense(const char* uuid, const char* code, const char* boat = nullptr, const char* subcategory = nullptr)
    {
        test::addRow(db(), QStringLiteral("company_expenses"),
                     Row{{"uuid", uuid},
                         {"category_code", code},
                         {"title", "Old"},
                         {"expense_date", "2024-11-02"},
                         {"amount_cents", 12550},
                         {"recurrence", "quarterly"},
                         {"notes", "kept"},
                         {"boat_uuid", boat ? SqlValue(boat) : SqlValue()},
                         {"subcategory_code", subcategory ? SqlValue(subcategory) : SqlValue()}});
    }
    qint64 count(const char* table)
    {
        // SQL cannot bind a table name as a parameter, so it is put into the text. Pass fixed
        // names only.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
};

} // namespace

// Covers the full path with a company: expense and assignment are both stored, listeners hear of
// one change, and one backup follows.
TEST_F(CompanyExpenseFormTest, ANewExpenseForACompanyIsOneWriteWithItsAssignmentAndOneBackup)
{
    const qint64 company = CompanyStore::insert(db(), {{"name", QStringLiteral("Acme")}});
    int writes = 0;
    // Connected after the company was inserted, so that anything the insert announces is not
    // counted as a write of the form.
    QObject::connect(&RecordsNotifier::instance(), &RecordsNotifier::recordsChanged, [&] { ++writes; });
    Opened form = open(std::nullopt, company);
    fillAndSave(form.screen);
    ASSERT_TRUE(form.result->done);
    EXPECT_EQ(form.result->value.metaType(), QMetaType::fromType<CompanyExpenseFields>());
    EXPECT_EQ(writes, 1);
    // The join yields a row only if both inserts happened and share the same uuid, so one row
    // proves the pair.
    const Rows assigned = db().query(
        QStringLiteral("SELECT a.company_id, e.amount_cents, e.expense_date FROM company_expenses e "
                       "JOIN company_expense_assignments a ON a.expense_uuid = e.uuid"));
    ASSERT_EQ(assigned.size(), 1u);
    EXPECT_EQ(assigned.front().value(QStringLiteral("company_id")).toInt(), company);
    EXPECT_EQ(assigned.front().value(QStringLiteral("amount_cents")).toInt(), 12550);
    // The date was never touched in the form, so this is the fake today from the set-up.
    EXPECT_EQ(assigned.front().value(QStringLiteral("expense_date")).toText(), QStringLiteral("2025-03-05"));
    EXPECT_EQ(backupsAfterDebounce(), 1);
}

// The counterpart of the test above: the same input without a company stores the expense alone,
// and the save then asks for no backup.
TEST_F(CompanyExpenseFormTest, ANewExpenseWithoutACompanyIsUnassignedAndAsksForNoBackup)
{
    Opened form = open();
    fillAndSave(form.screen);
    EXPECT_EQ(form.result->value.metaType(), QMetaType::fromType<CompanyExpenseFields>());
    EXPECT_EQ(count("company_expenses"), 1);
    EXPECT_EQ(count("company_expense_assignments"), 0);
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

// Shows that the expense and its assignment stand or fall together, and that a failure costs the
// user none of the input.
TEST_F(CompanyExpenseFormTest, AFailedAssignmentLeavesNeitherRowAndTheFormOpenWithItsValues)
{
    const qint64 company = CompanyStore::insert(db(), {{"name", QStringLiteral("Acme")}});
    // ABORT undoes just the refused insert and leaves earlier statements of a transaction in
    // place. An expense count of zero therefore means that the expense insert was rolled back too,
    // and not that SQLite removed it by itself.
    db().execute(QStringLiteral("CREATE TRIGGER refuse_assignment BEFORE INSERT ON company_expense_assignments "
                                "BEGIN SELECT RAISE(ABORT, 'assignment refused'); END"));
    // Must exist before the save, as the failure message is written while the save runs.
    test::DebugCapture debug;
    Opened form = open(std::nullopt, company);
    fillAndSave(form.screen);
    ASSERT_FALSE(form.result->done) << "the expense was saved although its assignment was refused";
    // The checks below reach into the screen, so the test stops here if it is gone.
    ASSERT_TRUE(form.screen);
    EXPECT_EQ(count("company_expenses"), 0);
    EXPECT_EQ(count("company_expense_assignments"), 0);
    EXPECT_EQ(TransientBar::visibleText(form.screen), QStringLiteral("Could not save the expense."));
    EXPECT_TRUE(debug.contains(QStringLiteral("Company expense save failed: ")));
    EXPECT_EQ(child<QLineEdit>(form.screen, "expenseTitleField")->text(), QStringLiteral("VAT"));
    EXPECT_TRUE(child<QPushButton>(form.screen, "saveExpenseButton")->isEnabled());
    EXPECT_EQ(backupsAfterDebounce(), 0);

    // Once the assignment can be written, the same form saves one expense.
    db().execute(QStringLiteral("DROP TRIGGER refuse_assignment"));
    // Saves without filling in anything again, so success also proves that the form kept its
    // values. One expense afterwards, not two, shows that the failed attempt left nothing behind.
    save(form.screen);
    EXPECT_EQ(form.result->value.metaType(), QMetaType::fromType<CompanyExpenseFields>());
    EXPECT_EQ(count("company_expenses"), 1);
    EXPECT_EQ(count("company_expense_assignments"), 1);
}

// Of the six default groups finance_costs is switched off, which leaves five. The active custom_1
// is missing too, so being active is not enough to be offered. Index -1 means that no category is
// chosen in advance.
TEST_F(CompanyExpenseFormTest, ANewExpenseIsOfferedOnlyTheActiveGroups)
{
    Opened form = open();
    EXPECT_EQ(comboCodes(form.screen, "expenseCategoryField"),
              (QStringList{"professional_fees", "other", "third_party_services", "personnel", "taxes"}));
    EXPECT_EQ(child<QComboBox>(form.screen, "expenseCategoryField")->currentIndex(), -1);
}

// None of the three codes is offered to a new expense, each for a different reason. When editing,
// the expense's own code joins the five usual groups, which makes six, and it survives a save that
// changes only the title.
TEST_F(CompanyExpenseFormTest, AnEditKeepsALegacyCustomOrDeactivatedCategory)
{
    for (const char* code : {"registry", "custom_1", "finance_costs"}) {
        // Kept in a named variable because constData() points into it and is used until the end of
        // the pass. The code in the uuid gives each pass its own row, such as "e-registry".
        const QByteArray uuid = QByteArray("e-") + code;
        addExpense(uuid.constData(), code);
        Opened form = open(expenseRow(uuid.constData()));
        const QStringList offered = comboCodes(form.screen, "expenseCategoryField");
        EXPECT_TRUE(offered.contains(QLatin1String(code))) << code;
        EXPECT_EQ(offered.size(), 6) << code;
        EXPECT_EQ(child<QComboBox>(form.screen, "expenseCategoryField")->currentData().toString(), QLatin1String(code));
        type(form.screen, "expenseTitleField", QStringLiteral("Renamed"));
        save(form.screen);
        EXPECT_EQ(form.result->value.metaType(), QMetaType::fromType<CompanyExpenseFields>()) << code;
        const Row saved = expenseRow(uuid.constData());
        EXPECT_EQ(saved.value(QStringLiteral("category_code")).toText(), QLatin1String(code));
        EXPECT_EQ(saved.value(QStringLiteral("title")).toText(), QStringLiteral("Renamed"));
        settle();
    }
    // Three edits of expenses without a company were saved by now, and none of them asked for a
    // backup.
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

// A subcategory belongs to its category, so "salary" must not stay behind under "taxes", neither
// on the screen nor in the row.
TEST_F(CompanyExpenseFormTest, ACategoryChangeClearsTheSubcategory)
{
    addExpense("e1", "personnel", nullptr, "salary");
    Opened form = open(expenseRow("e1"));
    ASSERT_NE(child(form.screen, "expenseSubcategoryField"), nullptr);
    EXPECT_EQ(child<QComboBox>(form.screen, "expenseSubcategoryField")->currentData().toString(),
              QStringLiteral("salary"));
    choose(form.screen, "expenseCategoryField", QStringLiteral("taxes"));
    // Looked up again after the category change, so the test holds whether the form refills the
    // combo or replaces it.
    auto* subcategory = child<QComboBox>(form.screen, "expenseSubcategoryField");
    ASSERT_NE(subcategory, nullptr);
    EXPECT_EQ(subcategory->currentIndex(), -1);
    EXPECT_FALSE(comboCodes(form.screen, "expenseSubcategoryField").contains(QStringLiteral("salary")));
    save(form.screen);
    EXPECT_TRUE(expenseRow("e1").value(QStringLiteral("subcategory_code")).isNull());
}

TEST_F(CompanyExpenseFormTest, ALegacyCategoryHasNoSubcategoryField)
{
    addExpense("e1", "registry", nullptr, "raw_code");
    Opened form = open(expenseRow("e1"));
    // isVisibleTo asks whether the host would show if the form did, so the answer does not depend
    // on the window's own state.
    EXPECT_FALSE(child(form.screen, "expenseSubcategoryHost")->isVisibleTo(form.screen));
    save(form.screen);
    // The stored code is not the form's to drop while the category stays.
    EXPECT_EQ(expenseRow("e1").value(QStringLiteral("subcategory_code")).toText(), QStringLiteral("raw_code"));
}

// Separates two states that look alike: no selection keeps the stored boat, while the entry with
// empty data stands for no boat and stores NULL.
TEST_F(CompanyExpenseFormTest, TheBoatFieldKeepsAVanishedBoatAndGeneralStoresNone)
{
    addExpense("gone", "taxes", "vanished");
    Opened form = open(expenseRow("gone"));
    // The stored uuid matches no entry, so nothing is selected, and the form does not fall back to
    // the first entry, which would drop the boat on saving.
    EXPECT_EQ(child<QComboBox>(form.screen, "expenseBoatField")->currentIndex(), -1);
    EXPECT_EQ(comboCodes(form.screen, "expenseBoatField"), (QStringList{QString(), "b1"}));
    save(form.screen);
    EXPECT_EQ(form.result->value.metaType(), QMetaType::fromType<CompanyExpenseFields>());
    EXPECT_EQ(expenseRow("gone").value(QStringLiteral("boat_uuid")).toText(), QStringLiteral("vanished"));

    addExpense("e2", "taxes", "b1");
    Opened second = open(expenseRow("e2"));
    EXPECT_EQ(child<QComboBox>(second.screen, "expenseBoatField")->currentData().toString(), QStringLiteral("b1"));
    choose(second.screen, "expenseBoatField", QString());
    save(second.screen);
    EXPECT_TRUE(expenseRow("e2").value(QStringLiteral("boat_uuid")).isNull());
}

// Takes every stored value through its display form and back: 12550 cents shows as "125,50" and
// must return as 12550, and 2024-11-02 shows day first. An edit also creates no assignment.
TEST_F(CompanyExpenseFormTest, AnUntouchedEditSavesTheStoredValues)
{
    addExpense("e1", "taxes", "b1", "company_fees");
    Opened form = open(expenseRow("e1"));
    EXPECT_EQ(child<QLineEdit>(form.screen, "expenseAmountField")->text(), QStringLiteral("125,50"));
    EXPECT_EQ(child<QPushButton>(form.screen, "expenseDateButton")->text().trimmed(), QStringLiteral("02/11/2024"));
    EXPECT_EQ(child<QComboBox>(form.screen, "expenseRecurrenceField")->currentData().toString(),
              QStringLiteral("quarterly"));
    save(form.screen);
    EXPECT_EQ(form.result->value.metaType(), QMetaType::fromType<CompanyExpenseFields>());
    const Row saved = expenseRow("e1");
    EXPECT_EQ(saved.value(QStringLiteral("amount_cents")).toInt(), 12550);
    EXPECT_EQ(saved.value(QStringLiteral("expense_date")).toText(), QStringLiteral("2024-11-02"));
    EXPECT_EQ(saved.value(QStringLiteral("recurrence")).toText(), QStringLiteral("quarterly"));
    EXPECT_EQ(saved.value(QStringLiteral("subcategory_code")).toText(), QStringLiteral("company_fees"));
    EXPECT_EQ(saved.value(QStringLiteral("notes")).toText(), QStringLiteral("kept"));
    EXPECT_EQ(count("company_expense_assignments"), 0);
}

TEST_F(CompanyExpenseFormTest, AnInvalidFormShowsItsFieldMessagesAndWritesNothing)
{
    Opened form = open();
    type(form.screen, "expenseTitleField", QStringLiteral("   "));
    // The dot as a thousands separator is refused, although the number itself would be positive
    // and have two decimals. The title of three spaces counts as empty.
    type(form.screen, "expenseAmountField", QStringLiteral("1.234,56"));
    save(form.screen);
    ASSERT_FALSE(form.result->done) << "the invalid form was saved";
    ASSERT_TRUE(form.screen);
    EXPECT_EQ(child<QLabel>(form.screen, "expenseCategoryError")->text(), QStringLiteral("Select a category"));
    EXPECT_EQ(child<QLabel>(form.screen, "expenseTitleError")->text(), QStringLiteral("Enter a title"));
    EXPECT_EQ(child<QLabel>(form.screen, "expenseAmountError")->text(),
              QStringLiteral("Enter a positive amount with up to 2 decimals"));
    EXPECT_EQ(count("company_expenses"), 0);
    EXPECT_FALSE(form.result->done);

    // Each message goes with the edit of its own field; the fields below keep their place.
    auto* amountError = child<QLabel>(form.screen, "expenseAmountError");
    QWidget* below = child<QWidget>(form.screen, "expenseDate");
    // Measured while the amount error is still showing. The same position after it is hidden
    // proves that the message's space stays reserved and the form does not jump.
    const int belowAt = below->y();
    type(form.screen, "expenseAmountField", QStringLiteral("1234,56"));
    settle();
    EXPECT_FALSE(amountError->isVisible());
    EXPECT_TRUE(child<QLabel>(form.screen, "expenseTitleError")->isVisible());
    EXPECT_EQ(below->y(), belowAt);
}

// The picked date reaches the form's state, but going back ends the push with an invalid QVariant
// and stores no row.
TEST_F(CompanyExpenseFormTest, APickedDateIsStoredAndLeavingWritesNothing)
{
    // The answer is queued before the click, so the date request is answered without anyone using
    // a dialog.
    Dialogs::answerNextDateForTesting(QDate(2024, 12, 31));
    Opened form = open();
    child<QPushButton>(form.screen, "expenseDateButton")->click();
    settle();
    const DialogRequest asked = Dialogs::requestsForTesting().last();
    // A new expense opens the picker at the fake today.
    EXPECT_EQ(asked.initialDate, QDate(2025, 3, 5));
    EXPECT_EQ(form.screen->form().expenseDate, QDate(2024, 12, 31));
    RootNavigator::instance().goBack();
    settle();
    EXPECT_TRUE(form.result->done);
    EXPECT_FALSE(form.result->value.isValid());
    EXPECT_EQ(count("company_expenses"), 0);
}

TEST_F(CompanyExpenseFormTest, TheWheelOverTheChoicesScrollsTheFormInstead)
{
    Opened form = open();
    // The count must be above zero, so the test cannot pass on a form where the helper had nothing
    // to check.
    EXPECT_GT(test::expectWheelPassesOverValues(form.screen), 0);
}
