/*
 * Runs the personal finances screen as a user would, from loading and choosing a period to adding,
 * editing, deleting and exporting entries. Rows go into the account's database first, the screen
 * loads them, and the tests then read labels and cards by object name and compare them with the
 * stored rows. Answers to date and confirmation dialogs are queued before the action that asks for
 * them. Screen actions are tasks: those that need no further input are run to their end, while
 * those that wait for the entry dialog are left running as the test fills it in. The clock stands
 * at 20 March 2025, which sets the period first shown.
 */
#include "app/account/current_user.h"
#include "app/core/asset_bundle.h"
#include "app/core/language_controller.h"
#include "app/core/platform_channels.h"
#include "app/personal_finances/personal_entry_dialog.h"
#include "app/personal_finances/personal_finance_records.h"
#include "app/personal_finances/personal_finances_screen.h"
#include "app/store/database.h"
#include "app/ui/app_theme.h"
#include "app/ui/control_style.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace pelorin;

namespace {

// The personal finances screen over the account's in-memory database, with fake share and
// printing channels that record what they were handed.
class PersonalFinancesScreenTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The preselected year and month, the date of a new entry and the file name of an export
        // all follow from this day.
        time().setNow(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
        // The PDF exports need the program's assets; without them an export fails, as the last
        // test shows.
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        PlatformChannels::instance().attach(&m_registry);
        m_registry.setHandler(channels::kShare,
                              [this](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
            m_shares.append(arguments.toMap());
            // Answers at once, so that the export waiting for the reply can finish.
            reply(QVariantMap{{QStringLiteral("status"), QStringLiteral("success")}});
        });
        m_registry.setHandler(channels::kPrinting,
                              [this](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
            m_prints.append(arguments.toMap());
            m_printMethods.append(method);
            reply(QVariant(true));
        });
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
    }
    void TearDown() override
    {
        // The screens go first, while the channels and assets they may use are still in place.
        closeScreens();
        // The registry is a member of the fixture and PlatformChannels outlives it, so the pointer
        // has to be cleared before the fixture is destroyed.
        PlatformChannels::instance().attach(nullptr);
        AssetBundle::resetForTesting();
        ScreenTest::TearDown();
    }

    // Waits for either the figures or the failure panel, so it also returns when the load fails.
    // Entries a test wants to see on opening have to be stored before this call.
    PersonalFinancesScreen* open(bool openAddOnStart = false)
    {
        auto* screen = new PersonalFinancesScreen(openAddOnStart);
        RootNavigator::instance().push(screen);
        EXPECT_TRUE(test::waitUntil(
            [&] { return find<QWidget>(screen, "personalFigures") || find<QWidget>(screen, "loadFailure"); }));
        settle();
        return screen;
    }
    // Searches all descendants of the parent and gives null when the name is absent. Tests use
    // that null to show that a card does not exist.
    template <typename T> static T* find(const QWidget* parent, const char* name)
    {
        return parent->findChild<T*>(QLatin1String(name));
    }
    static QString label(const QWidget* parent, const char* name)
    {
        // A missing label reads as empty text, so a comparison with the expected words fails and
        // nothing is dereferenced.
        const auto* found = find<QLabel>(parent, name);
        return found ? found->text() : QString();
    }
    static PersonalEntryDialog* dialog()
    {
        // Looked up from the navigator, not from the screen that opened it.
        return RootNavigator::instance().findChild<PersonalEntryDialog*>(QStringLiteral("personalEntryDialog"));
    }
    // A dialog that was closed but not yet deleted is still found, so visibility is asked as well.
    static bool dialogShown() { return dialog() && dialog()->isVisible(); }
    // Types the amount and saves; waits until the dialog closed or a bar showed.
    static void save(const QString& amount)
    {
        find<QLineEdit>(dialog(), "personalAmountField")->setText(amount);
        find<QPushButton>(dialog(), "personalSaveButton")->click();
        settle();
    }
    // Stores through the same record calls the screen uses, so the row gets its creation time and
    // is counted for backups like a user's entry.
    qint64 addEntry(const char* date, const char* type, const char* category, qint64 cents, const char* note = "")
    {
        return test::taskResult(
            PersonalFinanceRecords::insert(service(),
                                           {QString::fromUtf8(date), QString::fromUtf8(type),
                                            QString::fromUtf8(category), cents, QString::fromUtf8(note)}));
    }
    static void choose(QWidget* screen, const char* combo, int value)
    {
        auto* field = find<QComboBox>(screen, combo);
        // Picks by the item's data and not by its position. The data is the year or month number,
        // and 0 is the entry that covers them all.
        field->setCurrentIndex(field->findData(value));
        settle();
    }

    engine::MethodChannelRegistry m_registry;
    // Filled by the handlers set in SetUp(). The lists m_prints and m_printMethods grow together,
    // so the same index in both belongs to the same call.
    QList<QVariantMap> m_shares;
    QList<QVariantMap> m_prints;
    QStringList m_printMethods;
};

} // namespace

TEST_F(PersonalFinancesScreenTest, AnEmptyTableShowsZerosAndNoEntries)
{
    PersonalFinancesScreen* screen = open();
    for (const char* tile : {"personalIncomeTileAmount", "personalExpensesTileAmount", "personalBalanceTileAmount"})
        EXPECT_EQ(label(screen, tile), QStringLiteral("0,00 €")) << tile;
    // The category cards are there even without entries, for income and expense keys alike.
    EXPECT_EQ(label(screen, "personalCategoryAmount_Salary"), QStringLiteral("0,00 €"));
    EXPECT_EQ(label(screen, "personalCategoryAmount_Other expense"), QStringLiteral("0,00 €"));
    EXPECT_EQ(label(screen, "personalNoEntriesText"), QStringLiteral("No entries for the selected period."));
    auto* year = find<QComboBox>(screen, "personalYearField");
    EXPECT_EQ(year->itemText(0), QStringLiteral("All years"));
    // Years run downwards below "All years", from 2030 to 2000.
    EXPECT_EQ(year->itemData(1).toInt(), 2030);
    EXPECT_EQ(year->itemData(year->count() - 1).toInt(), 2000);
    EXPECT_EQ(year->currentData().toInt(), 2025);
    EXPECT_EQ(find<QComboBox>(screen, "personalMonthField")->currentData().toInt(), 3);
    // Twelve months and the item for all months.
    EXPECT_EQ(find<QComboBox>(screen, "personalMonthField")->count(), 13);
    EXPECT_TRUE(find<QPushButton>(screen, "personalAddButton")->isVisible());
    EXPECT_EQ(screen->cardsPerRow(), 3);
}

TEST_F(PersonalFinancesScreenTest, TotalsCardsAndHistoryFollowThePeriod)
{
    addEntry("2025-03-01", "income", "Salary", 10000);
    addEntry("2025-03-02", "expense", "Rent", 11000);
    addEntry("2025-03-03", "expense", "Boat club", 3000, "dues");
    addEntry("2025-03-04", "expense", "Tips", 1000);
    addEntry("2024-03-09", "income", "Freelance", 500);
    addEntry("2025-04-01", "income", "Salary", 700);
    // Added directly to the table because its date cannot be read. Its 9900 cents must not turn up
    // in the sums below, whatever the period.
    test::addRow(db(), QStringLiteral("personal_finance_entries"),
                 Row{{"entry_date", "soon"}, {"type", "income"}, {"category", "Salary"}, {"amount_cents", 9900}});
    PersonalFinancesScreen* screen = open();
    // In March 2025 the income is 10000 cents and the expenses are 11000 + 3000 + 1000 = 15000,
    // which leaves -5000.
    EXPECT_EQ(label(screen, "personalIncomeTileAmount"), QStringLiteral("100,00 €"));
    EXPECT_EQ(label(screen, "personalExpensesTileAmount"), QStringLiteral("150,00 €"));
    EXPECT_EQ(label(screen, "personalBalanceTileAmount"), QStringLiteral("-50,00 €"));
    // A negative balance takes the theme's error colour; the positive one at the end of this test
    // has a fixed colour of its own.
    EXPECT_EQ(find<QLabel>(screen, "personalBalanceTileAmount")->palette().color(QPalette::WindowText),
              AppTheme::current().scheme.error);
    // The expense under an income key adds to that card; the foreign category to none.
    EXPECT_EQ(label(screen, "personalCategoryAmount_Tips"), QStringLiteral("10,00 €"));
    EXPECT_EQ(find<QWidget>(screen, "personalCategory_Boat club"), nullptr);
    // The pattern wants digits right after "personalEntry_", so parts of a card such as
    // "personalEntrySubtitle_1" are not counted. Four of the stored rows fall in March 2025.
    EXPECT_EQ(screen->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^personalEntry_\\d+$"))).size(), 4);

    // Every March, the undated row never.
    choose(screen, "personalYearField", 0);
    // March 2024 comes in with 500 cents: 10000 + 500 = 10500.
    EXPECT_EQ(label(screen, "personalIncomeTileAmount"), QStringLiteral("105,00 €"));
    EXPECT_EQ(screen->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^personalEntry_\\d+$"))).size(), 5);
    choose(screen, "personalMonthField", 0);
    // With the month open too, April adds 700: 10500 + 700 = 11200. Less the 15000 of expenses,
    // that is the -3800 below.
    EXPECT_EQ(label(screen, "personalIncomeTileAmount"), QStringLiteral("112,00 €"));
    EXPECT_EQ(label(screen, "personalBalanceTileAmount"), QStringLiteral("-38,00 €"));
    choose(screen, "personalYearField", 2024);
    // Only the 500 cents of March 2024 are left. The month is still open from the step before.
    EXPECT_EQ(label(screen, "personalBalanceTileAmount"), QStringLiteral("5,00 €"));
    EXPECT_EQ(find<QLabel>(screen, "personalBalanceTileAmount")->palette().color(QPalette::WindowText),
              QColor(0x00, 0x96, 0x88));
}

TEST_F(PersonalFinancesScreenTest, TheDialogChecksTheAmountAndSavesANewEntry)
{
    PersonalFinancesScreen* screen = open();
    find<QPushButton>(screen, "personalAddButton")->click();
    settle();
    ASSERT_TRUE(dialogShown());
    // A new entry starts as an expense, with the first category of that kind and today's date by
    // the test clock.
    EXPECT_EQ(find<QComboBox>(dialog(), "personalCategoryField")->currentData().toString(),
              QStringLiteral("Groceries"));
    EXPECT_EQ(find<QPushButton>(dialog(), "personalDateButton")->text().trimmed(), QStringLiteral("20/03/2025"));
    // Each of these texts is refused before anything is stored, and the dialog stays open for
    // another try.
    for (const char* refused : {"abc", "0", "-1", "inf", "nan", "1e300", "1.234,56", "10000000000"}) {
        save(QString::fromUtf8(refused));
        EXPECT_TRUE(dialogShown()) << refused;
        EXPECT_EQ(TransientBar::visibleText(screen), QStringLiteral("Enter a valid positive amount.")) << refused;
    }
    // Switching the kind starts its categories over.
    auto* type = find<QComboBox>(dialog(), "personalTypeField");
    auto* category = find<QComboBox>(dialog(), "personalCategoryField");
    // Rent is not the first expense category, so finding Groceries after switching there and back
    // shows that the old choice was dropped.
    category->setCurrentIndex(category->findData(QStringLiteral("Rent")));
    type->setCurrentIndex(0);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(), so
    // the test emits it to set off the dialog's reaction.
    emit type->activated(0);
    EXPECT_EQ(category->currentData().toString(), QStringLiteral("Salary"));
    EXPECT_EQ(category->count(), 4);
    type->setCurrentIndex(1);
    emit type->activated(1);
    EXPECT_EQ(category->currentData().toString(), QStringLiteral("Groceries"));
    find<QPlainTextEdit>(dialog(), "personalNoteField")->setPlainText(QStringLiteral("  market  "));
    // Has to be queued before the click, which asks for the date straight away.
    Dialogs::answerNextDateForTesting(QDate(2025, 3, 7));
    find<QPushButton>(dialog(), "personalDateButton")->click();
    settle();
    // The largest amount the field accepts. In cents it is far beyond 32 bits, so it shows that
    // the full value survives from the field to the table.
    save(QStringLiteral("9999999999,99"));
    // The card carries the row's id, which is 1 for the first insert, and appears only after the
    // entry was saved and the list was loaded again.
    ASSERT_TRUE(test::waitUntil([&] { return find<QWidget>(screen, "personalEntry_1") != nullptr; }));
    const Rows rows = test::taskResult(PersonalFinanceRecords::list(service()));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().value(QStringLiteral("amount_cents")).toInt(), 999999999999);
    EXPECT_EQ(rows.front().value(QStringLiteral("entry_date")).toText(), QStringLiteral("2025-03-07"));
    // The blanks around the typed note are removed before it is stored.
    EXPECT_EQ(rows.front().value(QStringLiteral("note")).toText(), QStringLiteral("market"));
    EXPECT_EQ(rows.front().value(QStringLiteral("category")).toText(), QStringLiteral("Groceries"));
    EXPECT_EQ(label(screen, "personalEntrySubtitle_1"), QStringLiteral("07/03/2025 • market"));
    EXPECT_EQ(backupsAfterDebounce(), 1);
}

TEST_F(PersonalFinancesScreenTest, AnAmountThatRoundsToNothingIsRefusedByTheTable)
{
    PersonalFinancesScreen* screen = open();
    // Not run to its end here: the task finishes only after the dialog is answered, and the test
    // has still to type the amount.
    QCoro::Task<> adding = screen->edit();
    settle();
    save(QStringLiteral("0,004"));
    // The text reads as an amount above zero, so the dialog accepts it and closes. It rounds to 0
    // cents, which the table then refuses, and the message reaches the user in the bar.
    EXPECT_FALSE(dialogShown());
    ASSERT_TRUE(test::waitUntil([&] {
        return TransientBar::visibleText(screen).contains(QStringLiteral("CHECK constraint failed"));
    })) << TransientBar::visibleText(screen).toStdString();
    EXPECT_TRUE(test::taskResult(PersonalFinanceRecords::list(service())).empty());
}

TEST_F(PersonalFinancesScreenTest, AnEditKeepsAForeignCategoryAndAnOldDate)
{
    const qint64 id = addEntry("1995-06-30", "expense", "Boat club", 500, "dues");
    const Row before = test::taskResult(PersonalFinanceRecords::list(service())).front();
    PersonalFinancesScreen* screen = open();
    QCoro::Task<> editing = screen->edit(PersonalFinanceEntry::fromRow(before));
    settle();
    ASSERT_TRUE(dialogShown());
    auto* category = find<QComboBox>(dialog(), "personalCategoryField");
    // A category outside the fixed list is put in front and selected, so saving without touching
    // the field keeps it.
    EXPECT_EQ(category->itemText(0), QStringLiteral("Boat club"));
    EXPECT_EQ(category->currentIndex(), 0);
    // The field is filled with a decimal point, yet "7,5" typed below with a comma is read as well
    // and gives 750 cents.
    EXPECT_EQ(find<QLineEdit>(dialog(), "personalAmountField")->text(), QStringLiteral("5.00"));
    save(QStringLiteral("7,5"));
    // Saving goes on after the dialog has closed, so the table is asked until the new amount is
    // there.
    ASSERT_TRUE(test::waitUntil([&] {
        return test::taskResult(PersonalFinanceRecords::list(service()))
                   .front()
                   .value(QStringLiteral("amount_cents"))
                   .toInt()
            == 750;
    }));
    const Row after = test::taskResult(PersonalFinanceRecords::list(service())).front();
    EXPECT_EQ(after.value(QStringLiteral("id")).toInt(), id);
    EXPECT_EQ(after.value(QStringLiteral("category")).toText(), QStringLiteral("Boat club"));
    // The year 1995 lies before the first one the period field offers, and the edit still leaves
    // the date as it was.
    EXPECT_EQ(after.value(QStringLiteral("entry_date")).toText(), QStringLiteral("1995-06-30"));
    EXPECT_EQ(after.value(QStringLiteral("note")).toText(), QStringLiteral("dues"));
    EXPECT_EQ(after.value(QStringLiteral("created_at")), before.value(QStringLiteral("created_at")));
}

TEST_F(PersonalFinancesScreenTest, DeletionAsksFirst)
{
    const qint64 id = addEntry("2025-03-02", "expense", "Rent", 11000);
    PersonalFinancesScreen* screen = open();
    const Row entry = test::taskResult(PersonalFinanceRecords::list(service())).front();
    // Each queued answer serves the next question only, so declining and confirming are set up
    // separately.
    Dialogs::answerNextConfirmForTesting(false);
    test::taskResult(screen->remove(PersonalFinanceEntry::fromRow(entry)));
    EXPECT_EQ(test::taskResult(PersonalFinanceRecords::list(service())).size(), 1u);
    Dialogs::answerNextConfirmForTesting(true);
    test::taskResult(screen->remove(PersonalFinanceEntry::fromRow(entry)));
    EXPECT_TRUE(test::taskResult(PersonalFinanceRecords::list(service())).empty());
    // The last request on record is the question that was just confirmed.
    EXPECT_EQ(Dialogs::requestsForTesting().back().title, QStringLiteral("Delete entry?"));
    settle();
    // The entry's date lies in the period on show, so its card can be missing only because the row
    // was deleted.
    EXPECT_EQ(find<QWidget>(screen, (QByteArray("personalEntry_") + QByteArray::number(id)).constData()), nullptr);
}

TEST_F(PersonalFinancesScreenTest, OpenAddOnStartOpensTheDialogOnceAfterASuccessfulLoad)
{
    PersonalFinancesScreen* screen = open(true);
    ASSERT_TRUE(test::waitUntil([] { return dialogShown(); }));
    find<QPushButton>(dialog(), "personalCancelButton")->click();
    settle();
    // A second successful load must not bring the dialog back: the wish to open it on start was
    // used up by the first.
    test::taskResult(screen->load());
    settle();
    EXPECT_FALSE(dialogShown());
}

TEST_F(PersonalFinancesScreenTest, SignedOutTheLoadFailureShowsWithARetryAndNoDialog)
{
    // Without an account the records cannot be read, so the load fails and open() returns on the
    // failure panel.
    CurrentUser::instance().setSignedOut();
    PersonalFinancesScreen* screen = open(true);
    EXPECT_EQ(label(screen, "loadError"), QStringLiteral("Bad state: Sign in before accessing account data."));
    settle();
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(find<QPushButton>(screen, "personalAddButton")->isVisible());
    // An account has to be there again before the retry is pressed, or the load would fail in the
    // same way.
    CurrentUser::instance().setSignedIn(QStringLiteral("uid-records"), QStringLiteral("skipper@example.com"));
    auto* retry = find<QPushButton>(screen, "retryButton");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("Try again"));
    retry->click();
    ASSERT_TRUE(test::waitUntil([&] { return find<QWidget>(screen, "personalFigures") != nullptr; }));
    settle();
    // The retry loads the figures but opens no dialog, although the screen was created to open it
    // on start: the failed first load already gave that up.
    EXPECT_FALSE(dialogShown());
}

TEST_F(PersonalFinancesScreenTest, ThreeCardsARowFrom420PixelsElseTwo)
{
    addEntry("2025-03-01", "income", "Salary", 185000);
    addEntry("2025-03-02", "expense", "Rent", 65000, "March rent");
    addEntry("2025-03-05", "expense", "Restaurants", 2350);
    // Styled as the program styles it, so the renders show what the user sees.
    const AppTheme theme = AppTheme::current();
    QApplication::setPalette(theme.palette());
    qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
    PersonalFinancesScreen* screen = open();
    // Pictures are written only when this variable names a folder; the layout checks run either
    // way.
    const QString shots = qEnvironmentVariable("PELORIN_SHOTS_DIR");
    // The number of cards in a row depends on the width alone, so both languages must give the
    // same counts although their texts differ.
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        LanguageController::instance().setLanguage(language);
        settle();
        // 420 is the first width with three cards in a row and 419 the last with two. The wide
        // case shows that there is no fourth.
        for (const auto& [available, perRow] : {std::pair{1280, 3}, std::pair{420, 3}, std::pair{419, 2}}) {
            // The list's scroll bar may come or go with the width: size again to what it leaves.
            for (int attempt = 0; attempt < 3 && screen->availableWidth() != available; ++attempt) {
                // Changes the window by the difference between wanted and present width. With a
                // window of 500 that leaves 470 for the list, a target of 420 gives 500 + 420 -
                // 470 = 450.
                RootNavigator::instance().resize(
                    RootNavigator::instance().width() + available - screen->availableWidth(), 900);
                settle();
            }
            settle();
            // Stops here if three attempts did not reach the width, since the count below would
            // then belong to another one.
            ASSERT_EQ(screen->availableWidth(), available);
            EXPECT_EQ(screen->cardsPerRow(), perRow) << available;
            if (!shots.isEmpty())
                RootNavigator::instance().grab().save(
                    QStringLiteral("%1/personal-%2-%3.png").arg(shots, language).arg(available));
        }
    }
}

TEST_F(PersonalFinancesScreenTest, ExportsGoToTheShareAndThePrintingChannel)
{
    addEntry("2025-03-02", "expense", "Rent", 1250);
    LanguageController::instance().setLanguage(QStringLiteral("en"));
    PersonalFinancesScreen* screen = open();
    // True hands the report to the share channel as a file path; false, further down, hands it to
    // the printing channel as bytes.
    test::taskResult(screen->exportPdf(true));
    ASSERT_EQ(m_shares.size(), 1);
    EXPECT_EQ(m_shares.front().value(QStringLiteral("subject")).toString(),
              QStringLiteral("Personal finances - Pelorin"));
    EXPECT_EQ(m_shares.front().value(QStringLiteral("text")).toString(),
              QStringLiteral("Personal financial report attached.\n\nTo: "));
    // value(0) gives empty text for an empty list, so a share without a file fails this check and
    // does not crash. The name ends in the chosen year and month, the month without a leading
    // zero.
    EXPECT_TRUE(m_shares.front()
                    .value(QStringLiteral("paths"))
                    .toStringList()
                    .value(0)
                    .endsWith(QStringLiteral("Pelorin_PersonalFinances_2025_3.pdf")));

    test::taskResult(screen->exportPdf(false));
    ASSERT_EQ(m_prints.size(), 1);
    EXPECT_EQ(m_printMethods.front(), QStringLiteral("sharePdf"));
    EXPECT_EQ(m_prints.front().value(QStringLiteral("filename")).toString(),
              QStringLiteral("Pelorin_PersonalFinances_2025_3.pdf"));
    // A PDF document begins with these characters, so this tells a real report from empty or other
    // data.
    EXPECT_TRUE(m_prints.front().value(QStringLiteral("bytes")).toByteArray().startsWith("%PDF"));

    // A folder without assets makes the export fail. The task still ends normally: the error is
    // shown in the bar, and the printing channel gets no second call.
    QTemporaryDir empty;
    AssetBundle::instance().setRoot(empty.path());
    test::taskResult(screen->exportPdf(false));
    EXPECT_EQ(m_prints.size(), 1);
    EXPECT_TRUE(TransientBar::visibleText(screen).startsWith(QStringLiteral("Export failed: ")))
        << TransientBar::visibleText(screen).toStdString();
}
