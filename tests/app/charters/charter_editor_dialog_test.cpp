/*
 * Drives the charter editor mostly as a user would: opens the boat's charters page, presses a
 * button by its object name, types into fields, saves, then reads the labels and the stored rows.
 * The fixture keeps the page, and its helpers look the dialog up again at each call because a
 * successful save closes it. A test seeds usage settings, charters or the answers to coming
 * questions before the press that needs them. Two tests build the dialog directly from prepared
 * values, which lets them set write access and window size without a page.
 */
#include "app/charters/charter_editor_dialog.h"

#include "app/boat_finances/boat_finances_screen.h"
#include "app/charters/charter_editor_opening.h"
#include "app/charters/charter_screens.h"
#include "app/charters/charter_side_store.h"
#include "app/core/language_controller.h"
#include "app/shell/area_ports.h"
#include "app/shell/finance_routes.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/ui/app_theme.h"
#include "app/ui/control_style.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"
#include "app/ui/switch.h"
#include "app/ui/theme_controller.h"
#include "app/ui/themed_control_style.h"
#include "app/ui/transient_bar.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/app/ui/wheel_check.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <vector>

using namespace pelorin;

namespace {

// The charters page over an account database in memory, and the editor it opens.
class CharterEditorDialogTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The clock stands still at 14 June 2025, the start date that a new charter is expected to
        // offer.
        time().setNow(QDateTime(QDate(2025, 6, 14), QTime(10, 0)));
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        boatId = db().insert("boats",
                             Row{{"uuid", "b-1"},
                                 {"name", "Aura"},
                                 {"created_at", "2024-01-01T10:00:00.000Z"},
                                 {"updated_at", "2024-01-01T10:00:00.000Z"}});
    }

    // Adds a settings row for the boat. A test that never calls this runs with no settings at all,
    // which the page treats as crewed.
    void allow(bool crewed, bool bareboat)
    {
        test::addRow(db(), "boat_usage_settings",
                     Row{{"boat_id", boatId},
                         {"legal_status", "commercial"},
                         {"crewed_enabled", qint64(crewed)},
                         {"bareboat_enabled", qint64(bareboat)}});
    }
    // The base row is a seven-day charter of €1,000.00 paid in full through the bank. Columns in
    // extra replace those of the same name or are added to them, so a test states only what
    // differs.
    void addCharter(Row extra = {})
    {
        Row row{{"uuid", "c-1"},
                {"boat_id", boatId},
                {"start_date", "2025-06-01"},
                {"end_date", "2025-06-08"},
                {"booking_date", "2025-05-01"},
                {"customer_name", "Maria"},
                {"charter_days", 7},
                {"gross_cents", 100000},
                {"bank_paid_cents", 100000},
                {"platform_withheld_cents", 0}};
        for (const auto& [column, value] : extra)
            row.set(column, value);
        test::addRow(db(), "boat_charters", row);
    }
    // Pushes a new page and returns when its first load is over. The page member then points at
    // the newest one, so a test that opens several pops each before the next.
    BoatFinancesScreen* openPage(std::optional<QString> quickCreate = std::nullopt)
    {
        page = new BoatFinancesScreen(boatId, false, true, std::move(quickCreate));
        RootNavigator::instance().push(page);
        EXPECT_TRUE(test::waitUntil([&] { return !page->loading(); }));
        settle();
        return page;
    }
    // Null when no page is open, when nothing lies over it, or when the topmost overlay holds
    // something other than the editor. Ask again after a step that may close the dialog instead of
    // keeping the pointer.
    CharterEditorDialog* dialog() const
    {
        ModalOverlay* overlay = page ? ModalOverlay::topmost(page) : nullptr;
        return overlay ? qobject_cast<CharterEditorDialog*>(overlay->content()) : nullptr;
    }
    // Presses a page control that opens the editor and waits for it.
    CharterEditorDialog* openBy(const char* control)
    {
        auto* button = page->findChild<QAbstractButton*>(QLatin1String(control));
        EXPECT_TRUE(button) << control;
        if (!button)
            return nullptr;
        button->click();
        // The result of the wait is not checked, as a test may expect that no editor appears. In
        // that case the full two seconds pass and the caller gets null.
        test::waitUntil([&] { return dialog() != nullptr; }, 2000);
        settle();
        return dialog();
    }
    // Null both without a dialog and without a widget of that name, so a check against nullptr on
    // an open dialog proves that the field was not built, not merely hidden.
    template <typename T = QWidget> T* child(const char* name) const
    {
        CharterEditorDialog* shown = dialog();
        return shown ? shown->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // A hidden label reads as empty, so one comparison covers a message that was cleared and one
    // that was put out of sight.
    QString textOf(const char* name) const
    {
        auto* label = child<QLabel>(name);
        return label && label->isVisible() ? label->text() : QString();
    }
    // The key is the object name without its "charter_" prefix: "end_time" finds charter_end_time.
    // An empty text clears the field.
    void type(const char* key, const QString& text)
    {
        auto* edit = child<QLineEdit>(qPrintable(QStringLiteral("charter_") + QLatin1String(key)));
        ASSERT_TRUE(edit) << key;
        // As typed: replacing the selection counts as the user's edit.
        edit->selectAll();
        if (text.isEmpty())
            edit->del();
        else
            edit->insert(text);
    }
    void click(const char* name)
    {
        auto* button = child<QAbstractButton>(name);
        ASSERT_TRUE(button) << name;
        button->click();
        settle();
    }
    // Presses Save and waits for the save to end, one way or the other.
    void save()
    {
        click("charterSave");
        // Two endings are possible: the dialog is gone after a successful save, or it is still
        // there and no longer saving after a refusal. The dialog is looked up on each poll because
        // it can vanish in between.
        test::waitUntil([&] { return !dialog() || !dialog()->saving(); }, 2000);
        settle();
    }
    Rows charters() { return db().query("SELECT * FROM boat_charters ORDER BY id"); }

    qint64 boatId = 0;
    // Becomes null by itself when the page is deleted, which dialog() relies on.
    QPointer<BoatFinancesScreen> page;
};

TEST_F(CharterEditorDialogTest, BothModesAllowedAskTheCharterTypeAndADismissalOpensNothing)
{
    allow(true, true);
    openPage();
    // The answer is queued before the press, since the question is asked during it. An empty
    // optional stands for closing the question without a choice.
    Dialogs::answerNextChoiceForTesting(std::nullopt);
    openBy("newCharterButton");
    ASSERT_EQ(Dialogs::requestsForTesting().size(), 1);
    const DialogRequest asked = Dialogs::requestsForTesting().front();
    EXPECT_EQ(asked.title, "Charter type");
    EXPECT_EQ(asked.options, QStringList({"With crew", "Bareboat"}));
    EXPECT_EQ(dialog(), nullptr);

    // The answer is an index into the options listed above, so 1 picks "Bareboat".
    Dialogs::answerNextChoiceForTesting(1);
    CharterEditorDialog* shown = openBy("newCharterButton");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->values().mode, "bareboat");
    EXPECT_EQ(shown->values().vatRate, 24);
    EXPECT_TRUE(shown->wizard()) << "bareboat goes step by step whatever the window";
}

TEST_F(CharterEditorDialogTest, TheSettingsOrTheStoredModeOpenWithoutAsking)
{
    openPage();
    CharterEditorDialog* crewed = openBy("newCharterButton");
    ASSERT_TRUE(crewed);
    EXPECT_EQ(crewed->values().mode, "crewed") << "no usage settings";
    EXPECT_FALSE(crewed->wizard()) << "1280 × 720 with a crewed charter shows the step buttons";
    click("charterCancel");
    EXPECT_EQ(dialog(), nullptr);

    // The settings change while the page is already open and nothing reloads it, so the next press
    // passes only if they are read when the button is used.
    allow(false, true);
    EXPECT_EQ(openBy("newCharterButton")->values().mode, "bareboat");
    click("charterCancel");

    // A charter kept as crewed stays crewed under bareboat-only settings.
    addCharter();
    CharterSideStore::saveOperatingMode(db(), "c-1", "crewed");
    // The charter was added behind the page's back. Without a reload there would be no edit button
    // to press.
    page->refresh();
    test::waitUntil([&] { return !page->loading(); });
    settle();
    CharterEditorDialog* edited = openBy("charterEdit");
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->values().mode, "crewed");
    EXPECT_EQ(edited->values().text("customer_name"), "Maria");
    // Covers the three openings of this test: none of them asked for the charter type.
    EXPECT_TRUE(Dialogs::requestsForTesting().isEmpty());
}

TEST_F(CharterEditorDialogTest, TheWindowDecidesBetweenWizardAndStepButtons)
{
    struct Case {
        QSize window;
        bool wizard;
    };
    // The first window is small both ways and the second has room for the step buttons. The third
    // is wide enough but only 690 high, so height alone can bring the wizard.
    for (const Case& c : {Case{QSize(800, 600), true}, Case{QSize(1000, 800), false}, Case{QSize(1280, 690), true}}) {
        RootNavigator::instance().resize(c.window);
        openPage();
        CharterEditorDialog* shown = openBy("newCharterButton");
        ASSERT_TRUE(shown);
        SCOPED_TRACE(c.window.width());
        EXPECT_EQ(shown->wizard(), c.wizard);
        // The two layouts exclude each other: the wizard has a progress bar and no step buttons,
        // the other form has the buttons and no bar.
        EXPECT_EQ(child<QProgressBar>("charterStepProgress") != nullptr, c.wizard);
        EXPECT_EQ(child<QToolButton>("charterStepButton_1") != nullptr, !c.wizard);
        EXPECT_EQ(child<QToolButton>("charterStepButton_7") != nullptr, !c.wizard);
        click("charterCancel");
        // The page is popped too, so that the next size starts with a single page on the
        // navigator.
        RootNavigator::instance().pop();
        settle();
    }
}

TEST_F(CharterEditorDialogTest, TheWizardWalksTheStepsAndANewCharterSavesFromTheLast)
{
    // Bareboat alone opens the wizard at any window size, so the test need not resize the window.
    allow(false, true);
    openPage();
    CharterEditorDialog* shown = openBy("newCharterButton");
    ASSERT_TRUE(shown);
    EXPECT_EQ(textOf("charterStepLine"), "Step 1 / 7  •  Charter");
    EXPECT_EQ(child<QProgressBar>("charterStepProgress")->value(), 1);
    EXPECT_FALSE(child("charterBack")->isVisible());
    EXPECT_FALSE(child("charterSave")->isVisible());
    // currentStep() counts from 0 while the line on screen counts from 1, so "Step 7 / 7" goes
    // with index 6.
    std::vector<int> visited{shown->currentStep()};
    while (child("charterNext")->isVisible()) {
        click("charterNext");
        visited.push_back(shown->currentStep());
        // A new charter can be saved only where the walk ends: Save appears on the very step where
        // Next disappears.
        EXPECT_EQ(child("charterSave")->isVisible(), !child("charterNext")->isVisible()) << shown->currentStep();
    }
    EXPECT_EQ(visited.back(), 6);
    EXPECT_EQ(textOf("charterStepLine"), "Step 7 / 7  •  Passengers");
    EXPECT_EQ(textOf("passengersText"), "Save the charter before adding passengers.");
    click("charterBack");
    // Back has to lead to the step visited just before the last, taken from the recorded walk and
    // not from a fixed number.
    EXPECT_EQ(shown->currentStep(), visited.at(visited.size() - 2));
    EXPECT_EQ(textOf("handoverSaveFirstText"), "Save the charter first to enter handover, return and deposit details.");
}

TEST_F(CharterEditorDialogTest, AnExistingCharterSavesFromEveryStepAndReadOnlyHasNoSave)
{
    addCharter();
    // The stored row is turned into editor values by the opening code itself, so the dialog under
    // test starts from the same data as one opened from the page.
    CharterEditorValues values = test::taskResult(CharterEditorOpening::values(
        service(), db().query("SELECT * FROM boat_charters").front(), boatId, "crewed", "en", QDate(2025, 6, 14)));
    for (bool canWrite : {true, false}) {
        SCOPED_TRACE(canWrite);
        CharterEditorDialog editor(service(), values, {canWrite, true}, QSize(800, 600));
        ASSERT_TRUE(editor.wizard());
        auto* save = editor.findChild<QPushButton*>("charterSave");
        auto* next = editor.findChild<QPushButton*>("charterNext");
        // Next hides on the last step and ends the loop. The bound of seven keeps the test from
        // running forever if it never does.
        for (int guard = 0; guard < 7; ++guard) {
            // The editor is never shown here, so isVisible() would be false for each of its
            // children. isHidden() tells whether the button itself was hidden.
            EXPECT_EQ(!save->isHidden(), canWrite) << editor.currentStep();
            for (QWidget* input : editor.findChildren<QLineEdit*>())
                EXPECT_EQ(input->isEnabled(), canWrite) << input->objectName().toStdString();
            for (QWidget* input : editor.findChildren<QComboBox*>())
                EXPECT_EQ(input->isEnabled(), canWrite) << input->objectName().toStdString();
            if (next->isHidden())
                break;
            // Next has to work without write access too, since a reader may still look through the
            // steps.
            next->click();
            settle();
        }
        EXPECT_EQ(editor.currentStep(), 6) << "every step can be visited";
    }
}

TEST_F(CharterEditorDialogTest, ARefusedSaveKeepsTheDialogAndASavedOneRefreshesTheLedger)
{
    openPage();
    ASSERT_TRUE(openBy("emptyChartersAdd"));
    // Spaces alone do not count as a customer name.
    type("customer_name", "   ");
    save();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(textOf("charterErrorText"), "Customer required");
    EXPECT_TRUE(charters().empty());

    // The refusal goes with the customer typed in, and the step's fields stay where they were.
    auto* customerField = child<QLineEdit>("charter_customer_name");
    ASSERT_TRUE(customerField);
    // Measured while the refusal is on show and compared after it has gone, so a message that
    // pushed the fields down would make the two differ.
    const int customerAt = customerField->mapTo(dialog(), QPoint(0, 0)).y();
    type("customer_name", "Eleni");
    settle();
    EXPECT_EQ(textOf("charterErrorText"), QString());
    EXPECT_EQ(textOf("charterErrorPlace"), QString());
    EXPECT_EQ(customerField->mapTo(dialog(), QPoint(0, 0)).y(), customerAt);

    // The same text is a valid date in Greek, where it means 7 March.
    type("start_date", "7/3/2025");
    save();
    EXPECT_EQ(textOf("charterErrorText"), "Enter a valid date (YYYY-MM-DD): Start date")
        << "English reads only year-month-day";

    type("start_date", "2025-06-10");
    type("end_date", "2025-06-12");
    // The day of return is not counted: 10 to 12 June makes 2 days, as 1 to 8 June makes 7 in the
    // seeded charter.
    type("charter_days", "2");
    save();
    EXPECT_EQ(dialog(), nullptr);
    const Rows stored = charters();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().value("customer_name"), SqlValue("Eleni"));
    EXPECT_EQ(stored.front().value("start_date"), SqlValue("2025-06-10"));
    // The mode is kept in a table of its own and has to be written by the same save as the
    // charter.
    EXPECT_EQ(db().query("SELECT mode FROM charter_operating_modes").front().value("mode"), SqlValue("crewed"));
    // The page reads its charters again after the save, so the ledger can be checked only when
    // that load is over.
    ASSERT_TRUE(test::waitUntil([&] { return !page->loading(); }));
    settle();
    auto* customer = page->findChild<QLabel*>("charterCustomer");
    ASSERT_TRUE(customer) << "the saved charter is in the ledger";
    EXPECT_EQ(customer->text(), "Eleni");
}

TEST_F(CharterEditorDialogTest, AFailedTransactionStoresNothingAndLetsTheUserTryAgain)
{
    addCharter();
    openPage();
    CharterEditorDialog* shown = openBy("charterEdit");
    ASSERT_TRUE(shown);
    const Rows before = charters();
    type("customer_name", "Changed");
    // Set straight in the values, past the form. Three digits after the comma are more than the
    // two decimals allowed, so the save fails on the receipt although the changed name is valid.
    shown->valuesForTesting().directCashReceipt = "12,345";
    save();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(textOf("charterErrorText"), "Enter a non-negative number with up to 2 decimals");
    // The typed "Changed" must not survive: either the row and the receipt are both stored or
    // neither is.
    EXPECT_EQ(charters(), before) << "the charter row went back with the receipt";
    EXPECT_FALSE(shown->saving());
    EXPECT_TRUE(child("charterSave")->isEnabled());
    EXPECT_TRUE(child("charterCancel")->isEnabled());
}

TEST_F(CharterEditorDialogTest, PaymentsTypedInTheirStepMakeTheBlankPrice)
{
    openPage();
    CharterEditorDialog* shown = openBy("newCharterButton");
    ASSERT_TRUE(shown);
    type("customer_name", "Eleni");
    // Index 2 is the third step, the payments.
    shown->goToStep(2);
    settle();
    for (const auto& [key, text] :
         {std::pair{"charterField_bank_paid_cents", "500"}, std::pair{"charterField_card_paid_cents", "300"}}) {
        auto* edit = child<QLineEdit>(key);
        ASSERT_TRUE(edit) << key;
        edit->insert(QLatin1String(text));
    }
    save();
    EXPECT_EQ(dialog(), nullptr) << textOf("charterErrorText").toStdString();
    ASSERT_EQ(charters().size(), 1u);
    // The price was left blank, so it is the sum of the payments: 500 and 300 euros give 800,
    // stored as 80000 cents.
    EXPECT_EQ(charters().front().value("gross_cents"), SqlValue(qint64(80000)));
}

TEST_F(CharterEditorDialogTest, GreekDatesAreReadDayFirst)
{
    // Set before the page opens, so that the editor is built with Greek texts and date order.
    LanguageController::instance().setLanguage("el");
    openPage();
    ASSERT_TRUE(openBy("newCharterButton"));
    EXPECT_EQ(child<QLineEdit>("charter_start_date")->text(), "14/06/2025");
    EXPECT_EQ(child<QLineEdit>("charter_start_date")->placeholderText(), "ΗΗ/ΜΜ/ΕΕΕΕ");
    type("customer_name", "Ελένη");
    type("start_date", "7/3/2025");
    type("end_date", "8/3/2025");
    type("booking_date", "1/3/2025");
    save();
    EXPECT_EQ(dialog(), nullptr) << textOf("charterErrorText").toStdString();
    ASSERT_EQ(charters().size(), 1u);
    // Day first in the field, year first in the table: 7/3/2025 is stored as 2025-03-07, with the
    // missing zeros filled in.
    EXPECT_EQ(charters().front().value("start_date"), SqlValue("2025-03-07"));
}

TEST_F(CharterEditorDialogTest, StepOneChoicesRedrawIt)
{
    allow(false, true);
    openPage();
    CharterEditorDialog* shown = openBy("newCharterButton");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(textOf("charterModeLine").startsWith("Mode: Bareboat."));

    // Single-day and back start days and hours over.
    click("charterSingleDay");
    EXPECT_EQ(child<QLineEdit>("charter_charter_hours")->text(), "4");
    // The days field is taken out of the form and not just hidden, so it is absent while the
    // charter is a single day.
    EXPECT_EQ(child<QLineEdit>("charter_charter_days"), nullptr);
    click("charterMultiDay");
    EXPECT_EQ(child<QLineEdit>("charter_charter_days")->text(), "1");

    // The second skipper's fields come with the switch.
    EXPECT_EQ(child("charter_second_skippers"), nullptr);
    child<QCheckBox>("charterSecondSkipper")->click();
    settle();
    EXPECT_NE(child("charter_second_skipper_license"), nullptr);

    // A VAT choice clears the review and redraws the illustration.
    child<Switch>("charterVatReviewed")->click();
    EXPECT_TRUE(shown->values().vatReviewed);
    // The price belongs to another step, so it is put into the values directly. The illustration
    // reads it at the next redraw.
    shown->valuesForTesting().texts.insert("gross_cents", "1000");
    auto* rate = child<QComboBox>("charterVatRate");
    rate->setCurrentIndex(1);
    // Qt sends activated only when the user picks an entry. setCurrentIndex() alone would not
    // reach the handler, so the signal is sent by hand.
    emit rate->activated(1);
    settle();
    EXPECT_FALSE(shown->values().vatReviewed);
    // The second rate in the list is 13 percent: 1,000.00 × 0.13 = 130.00.
    EXPECT_EQ(textOf("charterVatIllustration"), "Illustrative VAT (if charter price excludes VAT): €130.00");

    // Another usage takes the VAT card and the skippers away.
    auto* usage = child<QComboBox>("charterUsageType");
    emit usage->activated(1);
    settle();
    EXPECT_EQ(shown->values().usageType, "private_use");
    EXPECT_EQ(child("charterVatCard"), nullptr);
    EXPECT_EQ(child("charterSkippers"), nullptr);
}

TEST_F(CharterEditorDialogTest, PickersWriteDisplayDatesAndTwentyFourHourTimes)
{
    openPage();
    CharterEditorDialog* shown = openBy("newCharterButton");
    ASSERT_TRUE(shown);
    // The picker takes this queued date in place of a user's choice, so it has to be set before
    // the press.
    Dialogs::answerNextDateForTesting(QDate(2025, 6, 20));
    click("charter_start_date_pick");
    const DialogRequest asked = Dialogs::requestsForTesting().back();
    EXPECT_EQ(asked.title, "Start date");
    // The picker opens on the date already in the field, which for a new charter is the day of the
    // fixed clock.
    EXPECT_EQ(asked.initialDate, QDate(2025, 6, 14));
    EXPECT_EQ(child<QLineEdit>("charter_start_date")->text(), "2025-06-20");
    EXPECT_EQ(child<QLineEdit>("charter_end_date")->text(), "2025-06-20") << "the end follows a later start";

    // An unfinished time is still understood: "7:5" opens the picker at 07:05, and the choice is
    // written back with two digits each.
    type("end_time", "7:5");
    Dialogs::answerNextTimeForTesting(QTime(21, 30));
    click("charter_end_time_pick");
    EXPECT_EQ(Dialogs::requestsForTesting().back().initialTime, QTime(7, 5));
    EXPECT_EQ(child<QLineEdit>("charter_end_time")->text(), "21:30");
    EXPECT_EQ(shown->values().text("end_time"), "21:30");
}

TEST_F(CharterEditorDialogTest, QuickCreateAndTheDashboardShortcutOpenTheEditor)
{
    // The editor has to open from the page's argument alone, with no button pressed.
    openPage(QStringLiteral("charter"));
    ASSERT_TRUE(test::waitUntil([&] { return dialog() != nullptr; }, 2000));
    EXPECT_TRUE(page->chartersMode());

    // The table is shared by the whole process. Emptying it first makes sure that the entry found
    // below comes from the registration on the next line.
    QuickAddTable::resetForTesting();
    registerFinanceRoutes();
    const QuickAddEntry* entry = QuickAddTable::instance().find("newCharter");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->english, "New charter");
    EXPECT_EQ(entry->greek, "Νέα ναύλωση");
    EXPECT_EQ(entry->position, 3);
    // Asked as "finances.write", which no member's map holds: the owner's shortcut alone.
    EXPECT_TRUE(entry->permissions.empty());
    EXPECT_TRUE(entry->ownerOnly);
    // The shortcut passes the same word that openPage() was given above, which ties the dashboard
    // entry to the page's own way of opening the editor.
    EXPECT_EQ(entry->arguments.value("quickCreate"), QVariant("charter"));
    EXPECT_EQ(entry->arguments.value("chartersOnly"), QVariant(true));
}

TEST_F(CharterEditorDialogTest, AnUnreadableStoredAmountSaysTheFormCouldNotOpen)
{
    // A word where cents belong, which cannot be read as an amount. The page itself still loads
    // and lists the charter, and the trouble comes only with the edit.
    addCharter({{"cash_paid_cents", "lots"}});
    openPage();
    auto* edit = page->findChild<QAbstractButton*>("charterEdit");
    ASSERT_TRUE(edit);
    // Pressed directly and not through openBy(), which would wait for a dialog that is not meant
    // to come.
    edit->click();
    ASSERT_TRUE(test::waitUntil([&] { return !TransientBar::visibleText(page).isEmpty(); }, 2000));
    EXPECT_EQ(TransientBar::visibleText(page), "The charter form could not open. Try again.");
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(CharterEditorDialogTest, WithoutTheCharterScreensConnectedTheFormSaysItCouldNotOpen)
{
    openPage();
    // Disconnected only after the page has opened, so the press on the button is what meets the
    // missing connection.
    CharterScreens::instance().disconnect();
    auto* add = page->findChild<QAbstractButton*>("newCharterButton");
    ASSERT_TRUE(add);
    add->click();
    const bool told = test::waitUntil([&] { return !TransientBar::visibleText(page).isEmpty(); }, 2000);
    const QString text = TransientBar::visibleText(page);
    // The text is taken and the ports are connected again before the first ASSERT. A failing
    // ASSERT leaves the test at once, and later tests would then run without the charter screens.
    AreaPorts::connect();
    ASSERT_TRUE(told);
    EXPECT_EQ(text, "The charter form could not open. Try again.");
    EXPECT_EQ(dialog(), nullptr);
}

// The form each step shows, in step order.
const char* const kStepForms[] = {
    "pelorin::CharterStepCharter",    "pelorin::CharterStepPlatform", "pelorin::CharterStepPayments",
    "pelorin::CharterStepCosts",      "pelorin::CharterStepTotals",   "pelorin::CharterStepHandover",
    "pelorin::CharterStepPassengers",
};

// Two themes, two languages, two modes and two kinds of access make 16 dialogs, each taken through
// its seven steps: 112 views in all.
TEST_F(CharterEditorDialogTest, EveryStepRendersInBothLanguagesAndThemes)
{
    addCharter({{"usage_type", "charter"}});
    const QString shots = qEnvironmentVariable("PELORIN_CHARTER_SHOTS");
    for (ThemeMode themeMode : {ThemeMode::Light, ThemeMode::Dark}) {
        // The mode is set first because AppTheme::current() is read right after it for the palette
        // and the style sheet.
        ThemeController::instance().setMode(themeMode);
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet());
        for (const char* language : {"en", "el"}) {
            LanguageController::instance().setLanguage(QLatin1String(language));
            for (const char* mode : {"crewed", "bareboat"}) {
                for (bool canWrite : {true, false}) {
                    // Built anew for each language and mode, as both go into the values that the
                    // dialog starts from.
                    const CharterEditorValues values = test::taskResult(
                        CharterEditorOpening::values(service(), db().query("SELECT * FROM boat_charters").front(),
                                                     boatId, mode, language, QDate(2025, 6, 14)));
                    // The size given here stands for the window in which the dialog would open.
                    // The dialog's own size is set separately on the next line.
                    CharterEditorDialog editor(service(), values, {canWrite, true}, QSize(1280, 720));
                    editor.resize(620, 560);
                    // Shown for real, because the check on the step's form below depends on
                    // isVisible().
                    editor.show();
                    for (int step = 0; step < 7; ++step) {
                        SCOPED_TRACE(QStringLiteral("%1 %2 %3 step %4")
                                         .arg(language, mode)
                                         .arg(canWrite)
                                         .arg(step + 1)
                                         .toStdString());
                        editor.goToStep(step);
                        settle();
                        ASSERT_EQ(editor.currentStep(), step) << "the step did not open";
                        auto* title = editor.findChild<QLabel*>("charterDialogTitle");
                        EXPECT_EQ(title->text(),
                                  QLatin1String(language) == "el" ? "Στοιχεία ναύλωσης" : "Charter details");
                        // The step's own form is the one on show.
                        const QList<QWidget*> widgets = editor.findChildren<QWidget*>();
                        EXPECT_TRUE(std::any_of(widgets.begin(), widgets.end(), [&](const QWidget* widget) {
                            // The name from the meta object includes the namespace, so renaming or
                            // moving a step class means changing its entry in kStepForms too.
                            return widget->isVisible()
                                && QLatin1String(widget->metaObject()->className()) == QLatin1String(kStepForms[step]);
                        })) << kStepForms[step];
                        // Only the first step is also saved at full height. The pictures are taken
                        // when PELORIN_CHARTER_SHOTS names a folder.
                        if (!shots.isEmpty() && step == 0) {
                            // The whole step, past what the dialog's scroll area shows.
                            editor.findChild<QWidget*>("charterStepCharter")
                                ->grab()
                                .save(QDir(shots).filePath(QStringLiteral("charter_%1_%2_%3_%4_step1_full.png")
                                                               .arg(themeMode == ThemeMode::Dark ? "dark" : "light",
                                                                    language, mode, canWrite ? "edit" : "read")));
                        }
                        if (!shots.isEmpty()) {
                            editor.grab().save(
                                QDir(shots).filePath(QStringLiteral("charter_%1_%2_%3_%4_step%5.png")
                                                         .arg(themeMode == ThemeMode::Dark ? "dark" : "light", language,
                                                              mode, canWrite ? "edit" : "read")
                                                         .arg(step + 1)));
                        }
                    }
                }
            }
        }
    }
}

} // namespace

TEST_F(CharterEditorDialogTest, TheWheelOverAStepsValuesScrollsTheStepInstead)
{
    // Crewed alone in a window of 1280 × 720 gives the form with step buttons, which the loop uses
    // to reach each step.
    allow(true, false);
    RootNavigator::instance().resize(1280, 720);
    openPage();
    CharterEditorDialog* shown = openBy("newCharterButton");
    ASSERT_TRUE(shown);
    int checked = 0;
    for (int step = 1; step <= 7; ++step) {
        if (auto* button = child<QAbstractButton>(qPrintable(QStringLiteral("charterStepButton_%1").arg(step)))) {
            button->click();
            settle();
        }
        // The steps are checked one after the other on the same dialog, and the helper's results
        // are added up.
        checked += test::expectWheelPassesOverValues(shown);
    }
    // Guards against a pass that proves nothing: if no step had a value to try the wheel on, the
    // sum would stay 0.
    EXPECT_GT(checked, 0);
}

TEST_F(CharterEditorDialogTest, At1280By720EveryStepKeepsTheRoomWithTheTotalsInSight)
{
    allow(true, false);
    // The steps as the running program draws them: the themed style under the style sheets.
    QApplication::setStyle(new ThemedControlStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    struct LookCase {
        const char* language;
        ThemeMode mode;
        const char* name;
    };
    for (const LookCase& look :
         {LookCase{"en", ThemeMode::Light, "en_light"}, LookCase{"en", ThemeMode::Dark, "en_dark"},
          LookCase{"el", ThemeMode::Light, "el_light"}, LookCase{"el", ThemeMode::Dark, "el_dark"}}) {
        SCOPED_TRACE(look.name);
        LanguageController::instance().setLanguage(QLatin1String(look.language));
        ThemeController::instance().setMode(look.mode);
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
        openPage();
        CharterEditorDialog* shown = openBy("newCharterButton");
        ASSERT_TRUE(shown);
        // The rest of the loop presses the step buttons, which the wizard does not have.
        ASSERT_FALSE(shown->wizard());
        // The dialog and its row of step buttons stay where the pointer is, step after step.
        std::optional<QRect> firstPlace;
        std::optional<int> firstRowY;
        for (int step = 1; step <= 7; ++step) {
            click(qPrintable(QStringLiteral("charterStepButton_%1").arg(step)));
            EXPECT_EQ(shown->currentStep(), step - 1);
            settle();
            QWidget* root = &RootNavigator::instance();
            // Taken in the coordinates of the main window, so a move of the dialog shows up as
            // well as a change of its size.
            const QRect place(shown->mapTo(root, QPoint(0, 0)), shown->size());
            auto* button = child<QToolButton>(qPrintable(QStringLiteral("charterStepButton_%1").arg(step)));
            ASSERT_TRUE(button);
            const int rowY = button->mapTo(root, QPoint(0, 0)).y();
            // The first step sets the mark, and the other six are held against it. Each look
            // starts with a fresh mark.
            if (!firstPlace) {
                firstPlace = place;
                firstRowY = rowY;
            }
            EXPECT_EQ(place, *firstPlace) << "step " << step;
            EXPECT_EQ(rowY, *firstRowY) << "step " << step;
            QWidget* page = nullptr;
            // More than one widget may carry this name, so the visible one is picked. The local
            // variable hides the fixture's page member until the end of the loop body.
            for (QWidget* candidate : shown->findChildren<QWidget*>(QStringLiteral("charterStepPage")))
                page = candidate->isVisible() ? candidate : page;
            ASSERT_TRUE(page);
            // A long step gets most of the window; a short one is shown whole.
            auto* scroll = qobject_cast<QScrollArea*>(page);
            ASSERT_TRUE(scroll);
            // Either the step's area is at least 320 pixels high, or there is nothing to scroll. A
            // 200 pixel area passes only if its content fits.
            EXPECT_TRUE(page->height() >= 320 || scroll->verticalScrollBar()->maximum() == 0)
                << "step " << step << ": " << page->height() << " px";
            auto* totals = child<QLabel>("charterTotalsStrip");
            ASSERT_TRUE(totals);
            EXPECT_TRUE(totals->isVisible());
            EXPECT_FALSE(totals->text().isEmpty());
            // Saves a picture of the whole window for each step and look when the variable names a
            // folder.
            const QString shots = qEnvironmentVariable("PELORIN_SHOTS_DIR");
            if (!shots.isEmpty())
                RootNavigator::instance().grab().save(
                    QStringLiteral("%1/charter_step%2_%3.png").arg(shots).arg(step).arg(QLatin1String(look.name)));
        }
        // The dialog and its page are closed before the next look, so that the next pair is built
        // in the new language and theme.
        click("charterCancel");
        RootNavigator::instance().pop();
        settle();
    }
    // Style sheet, palette and style belong to the application and outlive the fixture, so they
    // are put back for the tests that follow.
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QPalette());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

TEST_F(CharterEditorDialogTest, ARefusedSaveNamesTheStepAndFieldAndTakesTheUserThere)
{
    allow(true, false);
    openPage();
    CharterEditorDialog* shown = openBy("newCharterButton");
    ASSERT_TRUE(shown);
    // enter brings the form into a state that cannot be saved and leaves it on some other step, so
    // arriving at step and field proves that the refusal moved the user.
    struct RefusalCase {
        const char* what;
        std::function<void()> enter;
        int step;
        const char* field;
        const char* place;
    };
    // The cases run in this order on one dialog, and what the first one typed is still there in
    // the second. No customer is entered at any point, so the first case also shows that the bad
    // amount is reported ahead of the missing name.
    const std::vector<RefusalCase> cases{
        {"an amount on the costs step",
         [this] {
        click("charterStepButton_4");
        child<QLineEdit>("charterField_diesel_cents")->setText(QStringLiteral("abc"));
        // Leaves the costs step before saving. The expected index 3 is the fourth step, so the
        // save has to lead back by one.
        click("charterStepButton_5");
         },
         3, "charterField_diesel_cents", "Step 4 / 7  \u2022  Costs \u203A Diesel"},
        {"no customer",
         [this] {
        click("charterStepButton_4");
        // Removes the bad amount of the first case, which would otherwise be refused again before
        // the customer is looked at.
        child<QLineEdit>("charterField_diesel_cents")->setText(QString());
        click("charterStepButton_7");
         },
         0, "charter_customer_name", "Step 1 / 7  \u2022  Charter \u203A Customer name"},
        };
    for (const RefusalCase& c : cases) {
        c.enter();
        save();
        ASSERT_TRUE(dialog()) << c.what;
        EXPECT_EQ(shown->currentStep(), c.step) << c.what;
        EXPECT_FALSE(textOf("charterErrorText").isEmpty()) << c.what;
        // Only the part before the "›" is compared, such as "Step 4 / 7  •  Costs". The field is
        // checked through the focus below.
        EXPECT_TRUE(textOf("charterErrorPlace")
                        .startsWith(QString::fromUtf8(c.place).section(QStringLiteral(" \u203A "), 0, 0)))
            << c.what << ": " << textOf("charterErrorPlace").toStdString();
        auto* field = child<QWidget>(c.field);
        ASSERT_TRUE(field) << c.what;
        // Asks the window which child has the focus within it. Unlike hasFocus(), this also works
        // when the window is not the active one, as can happen in a test run.
        EXPECT_EQ(field->window()->focusWidget(), field) << c.what;
    }
    // Neither refusal may leave a row behind.
    EXPECT_TRUE(charters().empty());
}
