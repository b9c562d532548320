/*
 * Drives the APA page of a charter through its own widgets and checks both sides of each action:
 * the text on the page and the rows in boat_charter_apa. SetUp stores one boat and the charter
 * c-1, addEntry seeds ledger rows directly in SQL, and open pushes the page and waits for its
 * first load. From there the tests type, press and answer dialogs as a user would, then read the
 * table back with stored. Rows seeded before open show at once, while later ones need a new load.
 * The last tests come in from outside: from the finance page, from a shared boat, and through a
 * write the page did not make.
 */
#include "app/boat_finances/boat_finances_screen.h"
#include "app/charters/charter_apa_panel.h"
#include "app/charters/charter_apa_screen.h"
#include "app/charters/charter_records.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/records_notifier.h"
#include "app/store/schema_finance_tables.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The APA page over an account database in memory, on the navigator as the finance page
// opens it.
class CharterApaPanelTest : public test::ScreenTest<test::FinanceTest> {
protected:
    // The order matters: the navigator needs its root before a test pushes a page, and the boat
    // goes in before the charter, whose boat_id is the id returned by the insert.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fixed moment makes dates predictable. It falls inside the charter of 1 to 8 June but
        // not on its first day, so an entry dated 2025-06-03 must have taken its date from the
        // clock.
        time().setNow(QDateTime(QDate(2025, 6, 3), QTime(10, 0)));
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        boatId = db().insert("boats",
                             Row{{"uuid", "b-1"},
                                 {"name", "Boat b-1"},
                                 {"created_at", "2024-01-01T10:00:00.000Z"},
                                 {"updated_at", "2024-01-01T10:00:00.000Z"}});
        addCharter("c-1");
    }

    void addCharter(const char* uuid, Row extra = {})
    {
        Row row{{"uuid", uuid},
                {"boat_id", boatId},
                {"start_date", "2025-06-01"},
                {"end_date", "2025-06-08"},
                {"customer_name", "Ms Nikolaou"},
                {"charter_days", 7},
                {"gross_cents", 100000}};
        // Runs after the defaults, so a column named in extra replaces the default value and the
        // others keep theirs.
        for (const auto& [column, value] : extra)
            row.set(column, value);
        test::addRow(db(), "boat_charters", row);
    }
    // Writes past the page and its checks, so a test can seed what the entry form would not
    // produce, such as a refund or the date "not a date". Without a category the kind doubles as
    // one, which is also how the page stores a top-up. The charter is fixed to c-1.
    void addEntry(const char* kind, qint64 cents, const char* date = "2025-06-02", const char* category = nullptr)
    {
        // One test drops the table and seeds again afterwards, so the table has to be ensured on
        // each call.
        SchemaFinanceTables::ensureCharterApaTable(db());
        // The braced values are evaluated from left to right, so the increment in the uuid comes
        // before created_at reads the counter: the first entry is e-1 at 10:00:01, the second e-2
        // at 10:00:02. Padding to two digits keeps text order equal to insertion order, up to 59
        // entries in a test.
        db().execute(
            "INSERT INTO boat_charter_apa (uuid, charter_uuid, kind, category, entry_date, description, location, "
            "receipt_reference, amount_cents, created_at) VALUES (?, 'c-1', ?, ?, ?, '', '', '', ?, ?)",
            {QStringLiteral("e-%1").arg(++m_entries), kind, category ? category : kind, date, cents,
             QStringLiteral("2025-06-03T10:00:%1.000Z").arg(m_entries, 2, 10, QLatin1Char('0'))});
    }
    // Oldest first by the text of created_at, so rows[0] is the first entry stored.
    Rows stored() { return db().query("SELECT * FROM boat_charter_apa ORDER BY created_at"); }

    // The panel belongs to the page pushed here, so use the pointer only until that page is
    // popped. With canEdit false the page opens for reading.
    CharterApaPanel* open(bool canEdit = true, const QString& language = QStringLiteral("en"))
    {
        auto* screen = new CharterApaScreen(
            AccountDatabase::instance(), QStringLiteral("Aura"),
            {QStringLiteral("c-1"), QStringLiteral("Ms Nikolaou"), QString(), language, canEdit});
        RootNavigator::instance().push(screen);
        CharterApaPanel* panel = screen->panel();
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void. After a timeout the test therefore goes on with a panel that is still
        // loading.
        EXPECT_TRUE(test::waitUntil([&] { return !panel->loading(); }));
        settle();
        return panel;
    }
    // Searches all descendants and gives null when there is no match. Many tests rely on that null
    // to show that a control was not built at all, as opposed to built and hidden.
    template <typename T = QWidget> static T* child(const QWidget* parent, const char* name)
    {
        return parent->findChild<T*>(QLatin1String(name));
    }
    // A missing label yields a marker with its name, so the comparison fails with a readable
    // message instead of a null dereference.
    static QString textOf(const QWidget* parent, const char* name)
    {
        auto* label = child<QLabel>(parent, name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    // Clicks and lets the write and the reload after it finish.
    void press(QWidget* panel, const char* name)
    {
        auto* button = child<QPushButton>(panel, name);
        // A fatal assertion leaves this helper but not the calling test, which carries on with its
        // next line.
        ASSERT_TRUE(button) << name;
        button->click();
        settle();
        // The button being enabled is the sign that the work has ended, so this helper suits
        // buttons that outlive the reload and end up enabled. The settle after it lets the
        // refreshed page arrive before the caller looks.
        ASSERT_TRUE(test::waitUntil([&] { return button->isEnabled(); }));
        settle();
    }
    static void type(QWidget* panel, const char* name, const QString& text)
    {
        // setText replaces the whole content and is not checked by a validator, so even "ten"
        // reaches the code that parses the amount.
        auto* field = child<QLineEdit>(panel, name);
        ASSERT_TRUE(field) << name;
        field->setText(text);
    }

    qint64 boatId = 0;
    int m_entries = 0;
};

} // namespace

// Each case receives 500.00 + 200.00 = 700.00. Expenses of 650.00 leave 50.00 for the client,
// 750.00 leave the client owing 50.00, and 700.00 come out even. The amount is shown without a
// sign, so the label alone tells the direction.
TEST_F(CharterApaPanelTest, SettlementAndFiguresFollowTheLedger)
{
    const struct {
        qint64 expenses;
        const char* label;
        const char* amount;
    } cases[] = {
        {65000, "Refund due to client", "50.00"},
        {75000, "Client owes the yacht", "50.00"},
        {70000, "APA settled", "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expenses);
        // The cases share one database. Without this the second pass would add its rows to those
        // of the first and the sums would be wrong.
        db().execute("DELETE FROM boat_charter_apa");
        addEntry("initial", 50000);
        addEntry("topup", 20000);
        addEntry("expense", c.expenses, "2025-06-02", "fuel");
        CharterApaPanel* panel = open();
        EXPECT_EQ(textOf(panel, "apaSettlementLabel"), QLatin1String(c.label));
        EXPECT_EQ(textOf(panel, "apaSettlementAmount"), QStringLiteral("€") + QLatin1String(c.amount));
        EXPECT_EQ(textOf(panel, "apaFigureInitial"), QStringLiteral("Initial APA: €500.00"));
        EXPECT_EQ(textOf(panel, "apaFigureTopups"), QStringLiteral("Top-ups: €200.00"));
        // With no refund in the ledger the figure is left out rather than shown as zero.
        EXPECT_FALSE(child(panel, "apaFigureRefunded"));
        // The editable field holds the plain number, without the euro sign that the figures carry.
        EXPECT_EQ(child<QLineEdit>(panel, "apaAgreedAmount")->text(), QStringLiteral("500.00"));
        RootNavigator::instance().pop();
        settle();
    }
}

TEST_F(CharterApaPanelTest, NewEntriesTakeOnlyValidAmounts)
{
    CharterApaPanel* panel = open();
    EXPECT_TRUE(child(panel, "apaNoEntries"));
    // One sample for each way to fail: too many decimals, a negative, a word, nothing, and zero.
    // Zero is well formed, but an entry must be positive.
    for (const char* amount : {"12.345", "-1", "ten", "", "0"}) {
        type(panel, "apaEntryAmountField", QLatin1String(amount));
        press(panel, "apaAddEntry");
        EXPECT_EQ(TransientBar::visibleText(panel), QStringLiteral("Enter a valid amount.")) << amount;
        EXPECT_EQ(child<QLineEdit>(panel, "apaEntryAmountField")->text(), QLatin1String(amount))
            << "the typed text stays";
    }
    EXPECT_TRUE(stored().empty());

    // The index counts from zero in the order fuel, supermarket, provisioning_fee, provisions,
    // berthing, so a change to that order breaks this line.
    child<QComboBox>(panel, "apaEntryCategory")->setCurrentIndex(4); // berthing
    type(panel, "apaEntryAmountField", QStringLiteral("12,5"));
    type(panel, "apaEntryLocation", QStringLiteral(" Hydra "));
    type(panel, "apaEntryReceipt", QStringLiteral("A-17"));
    // The answer has to be queued before the press, because the click itself asks for the date.
    Dialogs::answerNextDateForTesting(QDate(2025, 6, 2));
    press(panel, "apaEntryDate");
    EXPECT_EQ(child<QPushButton>(panel, "apaEntryDate")->text().trimmed(), QStringLiteral("02/06/2025"));
    press(panel, "apaAddEntry");
    Rows rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    // The comma counts as the decimal sign and a single decimal means tens of cents: "12,5" is
    // 12.50, stored as 1250.
    EXPECT_EQ(rows[0].value("amount_cents").toInt(), 1250);
    EXPECT_EQ(rows[0].value("category").toText(), QStringLiteral("berthing"));
    EXPECT_EQ(rows[0].value("entry_date").toText(), QStringLiteral("2025-06-02"));
    EXPECT_EQ(rows[0].value("location").toText(), QStringLiteral("Hydra"));
    // A stored entry empties its fields, while the refused ones above kept their text.
    EXPECT_TRUE(child<QLineEdit>(panel, "apaEntryAmountField")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(panel, "apaEntryLocation")->text().isEmpty());
    EXPECT_EQ(textOf(panel, "apaEntryTitle"), QStringLiteral("02/06/2025 • Berthing"));
    EXPECT_EQ(textOf(panel, "apaEntrySubtitle"), QStringLiteral("Hydra • Receipt: A-17"));
    // The minus comes from the kind of entry. The stored amount of an expense is positive, as the
    // 1250 above shows.
    EXPECT_EQ(textOf(panel, "apaEntryAmount"), QStringLiteral("-€12.50"));

    // A top-up ignores the category left selected; the date picked stays for the next entry.
    auto* kind = child<QComboBox>(panel, "apaEntryType");
    // Looked up by the stored key, so neither the order nor the language of the list matters.
    kind->setCurrentIndex(kind->findData(QStringLiteral("topup")));
    // isVisibleTo asks whether the widget would show if the panel did, which keeps the result
    // independent of the state of the window around it.
    EXPECT_FALSE(child(panel, "apaEntryCategory")->isVisibleTo(panel));
    type(panel, "apaEntryAmountField", QStringLiteral("200"));
    press(panel, "apaAddEntry");
    rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].value("kind").toText(), QStringLiteral("topup"));
    EXPECT_EQ(rows[1].value("category").toText(), QStringLiteral("topup"));
    EXPECT_EQ(rows[1].value("entry_date").toText(), QStringLiteral("2025-06-02"));
    const QList<QLabel*> titles = panel->findChildren<QLabel*>(QStringLiteral("apaEntryTitle"));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[1]->text(), QStringLiteral("02/06/2025 • Top-up"));
}

// The agreed amount is kept as a ledger row of kind initial. Saving "500,5" creates that row with
// 50050 cents and rewrites the field as "500.50", so the user sees what was stored and not what
// was typed.
TEST_F(CharterApaPanelTest, AgreedAmountIsStoredAndShownAsStored)
{
    CharterApaPanel* panel = open();
    auto* agreed = child<QLineEdit>(panel, "apaAgreedAmount");
    EXPECT_EQ(agreed->text(), QStringLiteral("0.00"));
    agreed->setText(QStringLiteral("500,5"));
    press(panel, "apaSaveAgreed");
    Rows rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("kind").toText(), QStringLiteral("initial"));
    EXPECT_EQ(rows[0].value("amount_cents").toInt(), 50050);
    // The day of the clock, not the start of the charter on 1 June.
    EXPECT_EQ(rows[0].value("entry_date").toText(), QStringLiteral("2025-06-03"));
    EXPECT_EQ(agreed->text(), QStringLiteral("500.50"));

    agreed->setText(QStringLiteral("five"));
    press(panel, "apaSaveAgreed");
    EXPECT_EQ(TransientBar::visibleText(panel), QStringLiteral("Enter a valid initial APA."));
    EXPECT_EQ(agreed->text(), QStringLiteral("five"));

    // Empty text counts as zero here, and a zero agreed amount removes the initial row instead of
    // storing 0.
    agreed->setText(QString());
    // Return in the field saves just as the button does. There is no button to wait for on this
    // path, so the test waits for the field to be enabled again.
    emit agreed->returnPressed();
    settle();
    ASSERT_TRUE(test::waitUntil([&] { return agreed->isEnabled(); }));
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(agreed->text(), QStringLiteral("0.00"));
}

// The refund lowers the settlement like an expense: 500.00 + 20.00 - 100.00 - 50.00 = 370.00. Its
// card, like that of the initial amount, has no delete button.
TEST_F(CharterApaPanelTest, RestoredRefundsAreCountedButNeverDeletedHere)
{
    addEntry("initial", 50000);
    addEntry("expense", 10000, "2025-06-02", "fuel");
    addEntry("refund", 5000, "2025-06-09");
    // A date that cannot be parsed still counts in the sums and appears on its card as stored.
    addEntry("topup", 2000, "not a date");
    CharterApaPanel* panel = open();
    EXPECT_EQ(textOf(panel, "apaFigureRefunded"), QStringLiteral("Already refunded: €50.00"));
    EXPECT_EQ(textOf(panel, "apaSettlementAmount"), QStringLiteral("€370.00"));
    const QList<QFrame*> cards = panel->findChildren<QFrame*>(QStringLiteral("apaEntryCard"));
    ASSERT_EQ(cards.size(), 4);
    // Each card becomes one string of title, signed amount and "delete" if it has the button, so a
    // single comparison covers order, signs and which entries can go.
    QStringList shown;
    for (QFrame* card : cards)
        shown << child<QLabel>(card, "apaEntryTitle")->text() + QLatin1Char('|')
                + child<QLabel>(card, "apaEntryAmount")->text() + QLatin1Char('|')
                + (child(card, "apaEntryDelete") ? QStringLiteral("delete") : QString());
    EXPECT_EQ(shown,
              QStringList({"02/06/2025 • Initial APA|+€500.00|", "02/06/2025 • Fuel|-€100.00|delete",
                           "09/06/2025 • Client refund|-€50.00|", "not a date • Top-up|+€20.00|delete"}));

    // Cancelling keeps the entry; confirming deletes it and the figures follow.
    Dialogs::answerNextConfirmForTesting(false);
    // cards[1] is the fuel expense of 100.00, the second entry in the list above.
    child<QToolButton>(cards[1], "apaEntryDelete")->click();
    settle();
    EXPECT_EQ(stored().size(), 4u);
    Dialogs::answerNextConfirmForTesting(true);
    // The cards are looked up again, since pointers from the earlier list would dangle if the page
    // had rebuilt them in between.
    child<QToolButton>(panel->findChildren<QFrame*>(QStringLiteral("apaEntryCard"))[1], "apaEntryDelete")->click();
    ASSERT_TRUE(test::waitUntil([&] { return stored().size() == 3; }));
    settle();
    // Without the fuel expense the sum is 500.00 + 20.00 - 50.00 = 470.00.
    EXPECT_EQ(textOf(panel, "apaSettlementAmount"), QStringLiteral("€470.00"));
    EXPECT_EQ(Dialogs::requestsForTesting().last().title, QStringLiteral("Delete transaction?"));
}

TEST_F(CharterApaPanelTest, AFailedFirstLoadOffersOnlyARetry)
{
    db().execute("DROP TABLE IF EXISTS boat_charter_apa");
    // A table with the right name but without most of its columns makes the read fail, where an
    // empty table would simply load as an empty ledger.
    db().execute("CREATE TABLE boat_charter_apa (uuid TEXT, location TEXT)");
    CharterApaPanel* panel = open();
    ASSERT_TRUE(child(panel, "loadFailure"));
    EXPECT_TRUE(textOf(panel, "loadError").startsWith(QStringLiteral("Loading error: ")))
        << textOf(panel, "loadError").toStdString();
    EXPECT_FALSE(child(panel, "apaContent")->isVisibleTo(panel)) << "no agreed amount to save over the stored one";

    // The broken table has to go first, so that addEntry can create the real one in its place.
    db().execute("DROP TABLE boat_charter_apa");
    addEntry("initial", 30000);
    child<QPushButton>(panel, "retryButton")->click();
    // Both conditions are needed: just after the click loading may not have begun, and the old
    // failure widget goes away only as events are processed, hence the settle inside the wait.
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return !panel->loading() && !child(panel, "loadFailure");
    }));
    EXPECT_TRUE(child(panel, "apaContent")->isVisibleTo(panel));
    EXPECT_EQ(child<QLineEdit>(panel, "apaAgreedAmount")->text(), QStringLiteral("300.00"));
}

TEST_F(CharterApaPanelTest, WithoutTheUpdateRightTheLedgerIsOnlyShown)
{
    // A top-up is a kind that can be deleted, so the missing delete button below comes from the
    // missing right and not from the kind.
    addEntry("topup", 2000);
    CharterApaPanel* panel = open(false);
    // The agreed amount stays on the page but cannot be edited. The controls that would write are
    // not created at all, while the PDF export remains.
    EXPECT_FALSE(child<QLineEdit>(panel, "apaAgreedAmount")->isEnabled());
    EXPECT_FALSE(child(panel, "apaSaveAgreed"));
    EXPECT_FALSE(child(panel, "apaNewEntry"));
    EXPECT_FALSE(child(panel, "apaEntryDelete"));
    EXPECT_TRUE(child(panel, "apaExportPdf"));
}

// Of the three charters, c-bare is a bareboat one and c-own is for private use, so just c-1 should
// offer its APA.
TEST_F(CharterApaPanelTest, TheCardOpensThePageOfCrewedChartersOfTheOwnDatabase)
{
    addCharter("c-bare",
               {{"start_date", "2025-07-01"}, {"end_date", "2025-07-08"}, {"customer_name", "Bareboat client"}});
    addCharter("c-own",
               {{"start_date", "2025-08-01"},
                {"end_date", "2025-08-08"},
                {"usage_type", "private"},
                {"customer_name", "Owner"}});
    // The mode lives in a table of its own, keyed by the charter. No mode is given to c-1 here,
    // and it still counts as crewed.
    db().execute("INSERT INTO charter_operating_modes (charter_uuid, mode) VALUES ('c-bare', 'bareboat')");
    auto* screen = new BoatFinancesScreen(boatId, false, true, std::nullopt);
    RootNavigator::instance().push(screen);
    ASSERT_TRUE(test::waitUntil([&] { return !screen->loading(); }));
    settle();
    QStringList withApa;
    // Counting the cards first shows that a missing button means no APA, not a missing card.
    ASSERT_EQ(screen->findChildren<QWidget*>(QStringLiteral("charterCard")).size(), 3);
    for (QWidget* card : screen->findChildren<QWidget*>(QStringLiteral("charterCard"))) {
        if (child(card, "charterApaButton"))
            withApa << card->property("uuid").toString();
    }
    EXPECT_EQ(withApa, QStringList({"c-1"}));

    for (QWidget* card : screen->findChildren<QWidget*>(QStringLiteral("charterCard"))) {
        if (auto* apa = child<QPushButton>(card, "charterApaButton"))
            apa->click();
    }
    settle();
    auto* page = qobject_cast<CharterApaScreen*>(RootNavigator::instance().currentPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->findChild<NauticalAppBar*>()->title(), QStringLiteral("APA · Boat b-1"));
    ASSERT_TRUE(test::waitUntil([&] { return !page->panel()->loading(); }));
    type(page->panel(), "apaAgreedAmount", QStringLiteral("300"));
    press(page->panel(), "apaSaveAgreed");
    ASSERT_EQ(stored().size(), 1u);
    // A QPointer turns null when its widget is destroyed. A reload would rebuild the cards, so a
    // card that survives the pop shows that the page did not read again.
    const QPointer<QWidget> card = screen->findChild<QWidget*>(QStringLiteral("charterCard"));
    RootNavigator::instance().pop();
    settle();
    EXPECT_FALSE(card.isNull()) << "the finance page shows nothing of the APA: closing the ledger reads nothing again";
    EXPECT_FALSE(screen->loading());
}

TEST_F(CharterApaPanelTest, InsideASharedBoatThereIsNoApa)
{
    std::unique_ptr<Database> projection = test::taskResult(AccountDatabase::createSharedProjection());
    const qint64 shared = projection->insert("boats",
                                             Row{{"uuid", "s-1"},
                                                 {"name", "Shared"},
                                                 {"created_at", "2024-01-01T10:00:00.000Z"},
                                                 {"updated_at", "2024-01-01T10:00:00.000Z"}});
    test::addRow(*projection, "boat_charters",
                 Row{{"uuid", "s-c"}, {"boat_id", shared}, {"start_date", "2025-06-01"}, {"end_date", "2025-06-08"}});
    // Declared after the projection it is built over, so at the end of the test it is destroyed
    // before it.
    std::unique_ptr<AccountDatabase> sharedService = test::projectionService(*projection);
    auto* host = new QWidget;
    // The scope is placed on the host before the finance screen is created as a child of that
    // host, and this is what puts the screen inside the shared boat.
    BoatDatabaseScope::place(host, test::scopeFields(test::boatRecord(R"({"owner":true})"), sharedService.get()));
    RootNavigator::instance().push(host);
    auto* screen = new BoatFinancesScreen(shared, false, true, std::nullopt, host);
    ASSERT_TRUE(test::waitUntil([&] { return !screen->loading(); }));
    settle();
    // A card is there, so the missing button is not just the result of an empty list.
    ASSERT_TRUE(screen->findChild<QWidget*>(QStringLiteral("charterCard")));
    EXPECT_FALSE(child(screen, "charterApaButton"));
    // Reached some other way, the page still does not open there, nor for a row without uuid.
    const int depth = RootNavigator::instance().depth();
    test::taskResult(CharterApaScreen::open(screen, Row{{"uuid", "s-c"}, {"boat_id", shared}}));
    BoatFinancesScreen* own = new BoatFinancesScreen(boatId, false, true, std::nullopt);
    RootNavigator::instance().push(own);
    ASSERT_TRUE(test::waitUntil([&] { return !own->loading(); }));
    const int ownDepth = RootNavigator::instance().depth();
    // This row lacks a uuid but belongs to the own database, which separates this refusal from the
    // one for the shared boat.
    test::taskResult(CharterApaScreen::open(own, Row{{"boat_id", boatId}}));
    EXPECT_EQ(RootNavigator::instance().depth(), ownDepth);
    // Pushing the own finance page accounts for the one extra level. Had the first open call
    // pushed a page too, the difference would be 2.
    EXPECT_EQ(depth + 1, ownDepth);
}

// Makes pictures for a person to look at and asserts nothing about them, so it is skipped unless
// the variable names a folder. Each theme and language gives two files, one at height 1500 and one
// at 720 with the suffix _720.
TEST_F(CharterApaPanelTest, PagesLookRightInBothLanguagesAndThemes)
{
    const QString shots = qEnvironmentVariable("PELORIN_APA_SHOTS");
    if (shots.isEmpty())
        GTEST_SKIP() << "PELORIN_APA_SHOTS names the folder for the pictures";
    addEntry("initial", 50000);
    addEntry("topup", 20000);
    addEntry("expense", 65000, "2025-06-02", "provisioning_fee");
    addEntry("refund", 1000, "2025-06-09");
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        // The mode, palette and style sheet are set before the page is opened, so each page is
        // built under the theme it is pictured in.
        ThemeController::instance().setMode(mode);
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet());
        for (const char* language : {"en", "el"}) {
            CharterApaPanel* panel = open(true, QLatin1String(language));
            RootNavigator::instance().resize(1280, 1500);
            // The new size has to be laid out before the grab, or the picture would show the old
            // layout.
            settle();
            RootNavigator::instance().grab().save(QDir(shots).filePath(
                QStringLiteral("apa_%1_%2.png").arg(QLatin1String(language), themeModeName(mode))));
            RootNavigator::instance().resize(1280, 720);
            settle();
            RootNavigator::instance().grab().save(QDir(shots).filePath(
                QStringLiteral("apa_%1_%2_720.png").arg(QLatin1String(language), themeModeName(mode))));
            Q_UNUSED(panel);
            RootNavigator::instance().pop();
            settle();
        }
    }
}

// The ledger follows the APA writes of its gateway, whichever page made them, and reads nothing
// for another table.
TEST_F(CharterApaPanelTest, AnEntryStoredElsewhereShowsAndOtherWritesReadNothing)
{
    addEntry("topup", 20000);
    CharterApaPanel* panel = open();
    // Serves as a probe: reading the ledger again would replace the labels and turn this pointer
    // null.
    const QPointer<QLabel> title = panel->findChild<QLabel*>(QStringLiteral("apaEntryTitle"));
    ASSERT_TRUE(title);
    // The notice names the right database but another table, so the table alone decides that
    // nothing is read.
    RecordsNotifier::instance().announce(
        {{QStringLiteral("boat_charter_passengers")}, std::nullopt, &AccountDatabase::instance()});
    settle();
    EXPECT_TRUE(title) << "read again for the passengers";

    // Goes through the records gateway rather than the page or plain SQL, so the open page can
    // learn of the new row without being touched.
    test::taskResult(CharterRecords::addCharterApaEntry(AccountDatabase::instance(),
                                                        Row{{"uuid", "e-elsewhere"},
                                                            {"charter_uuid", "c-1"},
                                                            {"kind", "expense"},
                                                            {"category", "berthing"},
                                                            {"entry_date", "2025-06-02"},
                                                            {"description", "Harbour"},
                                                            {"location", ""},
                                                            {"receipt_reference", ""},
                                                            {"amount_cents", 1250},
                                                            {"created_at", "2025-06-03T11:00:00.000Z"}}));
    // The reload runs on its own after the write has returned, so the test polls until the second
    // title appears.
    EXPECT_TRUE(test::waitUntil([&] {
        settle();
        return panel->findChildren<QLabel*>(QStringLiteral("apaEntryTitle")).size() == 2;
    })) << "never showed the entry";
}
