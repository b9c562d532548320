/*
 * Drives the financial summary screen through its own widgets, with the clock fixed at 15 June
 * 2026. A test inserts boats and charters, calls open(), which waits for figures or a load error,
 * then changes combo boxes through choose() and reads labels by object name. Exports end in
 * channel handlers that store their arguments, so a test can inspect what would have been printed
 * or shared. Language, asset root, channels and navigator are process-wide, so SetUp() prepares
 * them before a screen opens, and TearDown() closes the screens before it detaches the channels.
 */
#include "app/boat_finances/financial_summary_load.h"
#include "app/boat_finances/financial_summary_screen.h"
#include "app/companies/company_expense_assignment_store.h"
#include "app/companies/company_link_store.h"
#include "app/companies/company_store.h"
#include "app/core/asset_bundle.h"
#include "app/core/language_controller.h"
#include "app/core/platform_channels.h"
#include "app/store/account_database_context.h"
#include "app/store/database.h"
#include "app/ui/app_theme.h"
#include "app/ui/control_style.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include <qcoro/qcorofuture.h>

using namespace pelorin;

namespace {

// The summary screen over the account's in-memory database in June 2026, with fake share and
// printing channels that record what they were handed.
class FinancialSummaryScreenTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        time().setNow(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        LanguageController::instance().setLanguage(QStringLiteral("en"));
        PlatformChannels::instance().attach(&m_registry);
        m_registry.setHandler(channels::kShare,
                              [this](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
            m_shares.append(arguments.toMap());
            reply(QVariantMap{{QStringLiteral("status"), QStringLiteral("success")}});
        });
        m_registry.setHandler(channels::kPrinting,
                              [this](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
            m_prints.append(arguments.toMap());
            reply(QVariant(true));
        });
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
    }
    void TearDown() override
    {
        closeScreens();
        // The registry dies with the fixture, so the process-wide channels must let go of it here,
        // after the screens that could still call them are closed.
        PlatformChannels::instance().attach(nullptr);
        AssetBundle::resetForTesting();
        ScreenTest::TearDown();
    }

    qint64 boat(const char* uuid, const char* name)
    {
        return db().insert("boats",
                           Row{{"uuid", uuid},
                               {"name", name},
                               {"created_at", "2025-01-01T00:00:00.000Z"},
                               {"updated_at", "2025-01-01T00:00:00.000Z"}});
    }
    // All three dates are set to start, so the charter falls in the same month and year whichever
    // of them is used. gross is a SqlValue so that a test can store a bad amount such as 1500.5.
    // commissionBps counts hundredths of a percent: 2000 on 10000 cents is a fee of 2000 cents, or
    // 20,00.
    void charter(qint64 boatId, const char* start, SqlValue gross, qint64 commissionBps = 0, qint64 other = 0)
    {
        db().insert("boat_charters",
                    Row{{"uuid", QStringLiteral("c-%1").arg(++m_serial)},
                        {"boat_id", boatId},
                        {"booking_date", start},
                        {"start_date", start},
                        {"end_date", start},
                        {"customer_name", "Guest"},
                        {"gross_cents", gross},
                        {"commission_bps", commissionBps},
                        {"other_cents", other},
                        {"created_at", "t"},
                        {"updated_at", "t"}});
    }
    // Waits for either outcome, so a test of a failed load doesn't run into the timeout. The check
    // is an EXPECT because ASSERT can't be used in a function that returns a value.
    FinancialSummaryScreen* open()
    {
        auto* screen = new FinancialSummaryScreen;
        RootNavigator::instance().push(screen);
        EXPECT_TRUE(test::waitUntil(
            [&] { return find<QWidget>(screen, "summaryMetrics") || find<QWidget>(screen, "loadError"); }));
        settle();
        return screen;
    }
    // Searches the whole tree below parent by object name and gives null when nothing matches,
    // which the tests also use to prove that a field is absent.
    template <typename T> static T* find(const QWidget* parent, const char* name)
    {
        return parent->findChild<T*>(QLatin1String(name));
    }
    // A missing label gives an empty text, so a comparison with an amount fails instead of
    // crashing.
    static QString label(const QWidget* parent, const char* name)
    {
        const auto* found = find<QLabel>(parent, name);
        return found ? found->text() : QString();
    }
    // Reads the palette role a QLabel draws its text with. A missing label gives an invalid
    // colour, which matches no theme colour.
    static QColor colour(const QWidget* parent, const char* name)
    {
        const auto* found = find<QLabel>(parent, name);
        return found ? found->palette().color(QPalette::WindowText) : QColor();
    }
    // Picks the item by its data, not by its text or position. The value must be in the list,
    // since findData() otherwise gives -1 and the combo box is left without a selection. Setting
    // the index that is already current signals no change, so a test that needs a reload has to
    // pick a different value.
    static void choose(QWidget* screen, const char* combo, QVariant value)
    {
        auto* field = find<QComboBox>(screen, combo);
        ASSERT_TRUE(field) << combo;
        field->setCurrentIndex(field->findData(value));
        settle();
    }

    engine::MethodChannelRegistry m_registry;
    QList<QVariantMap> m_shares;
    QList<QVariantMap> m_prints;
    // Counts up so that each charter of a test gets its own uuid.
    int m_serial = 0;
};

} // namespace

TEST_F(FinancialSummaryScreenTest, WithoutCompaniesEveryBoatShowsAndTheYearsRunAroundTheCurrentOne)
{
    const qint64 quiet = boat("q", "Quiet");
    const qint64 busy = boat("b", "Busy");
    charter(busy, "2026-03-01", 10000, 2000, 9000); // fee 20,00 and costs 90,00 against 100,00
    charter(quiet, "2025-03-01", 50000);
    FinancialSummaryScreen* screen = open();
    EXPECT_FALSE(find<QComboBox>(screen, "summaryCompanyField"));
    EXPECT_FALSE(find<QComboBox>(screen, "summaryPeriodField"));
    EXPECT_TRUE(find<QLabel>(screen, "summaryAllYearsNote"));
    EXPECT_EQ(label(screen, "summaryBoatCount"), QStringLiteral("2"));
    // 100,00 from 2026 and 500,00 from 2025, as all years are shown at first.
    EXPECT_EQ(label(screen, "summaryMetricRevenueAmount"), QStringLiteral("600,00 €"));

    auto* year = find<QComboBox>(screen, "summaryYearField");
    // One entry for all years and 32 for the years 2027 down to 1996, which is one year ahead of
    // the fixed clock and thirty behind it.
    ASSERT_EQ(year->count(), 33);
    EXPECT_EQ(year->itemText(0), QStringLiteral("All years"));
    EXPECT_EQ(year->itemData(1).toInt(), 2027);
    EXPECT_EQ(year->itemData(32).toInt(), 1996);

    // The year has to come first, because the period field doesn't exist while all years are
    // chosen.
    choose(screen, "summaryYearField", 2026);
    choose(screen, "summaryPeriodField", 3);
    EXPECT_EQ(screen->choice().month, 3);
    EXPECT_FALSE(find<QLabel>(screen, "summaryAllYearsNote"));
    EXPECT_EQ(find<QComboBox>(screen, "summaryPeriodField")->itemText(3), QStringLiteral("03/2026"));
    // Busy lost money this month: its result and both operating totals in the error colour.
    const AppTheme theme = AppTheme::current();
    // 100,00 less the 20,00 fee and the 90,00 costs is -10,00. Unlike the boat line in the PDF,
    // the costs on the card include the fee, hence 110,00. Busy is row 0 although Quiet was
    // inserted first.
    EXPECT_EQ(label(screen, "summaryBoat_0Result"), QStringLiteral("-10,00 €"));
    EXPECT_EQ(colour(screen, "summaryBoat_0Result"), theme.scheme.error);
    EXPECT_EQ(label(screen, "summaryBoat_0Costs"), QStringLiteral("110,00 €"));
    EXPECT_EQ(colour(screen, "summaryMetricTotalAmount"), theme.scheme.error);
    // Quiet had nothing in March 2026.
    for (const char* part : {"summaryBoat_1Revenue", "summaryBoat_1Costs", "summaryBoat_1Result"})
        EXPECT_EQ(label(screen, part), QStringLiteral("0,00 €")) << part;
    // A result of exactly zero is not a loss, so it takes the secondary colour.
    EXPECT_EQ(colour(screen, "summaryBoat_1Result"), theme.scheme.secondary);

    // Another year sets the period back to the full year; all years hide the period.
    choose(screen, "summaryYearField", 2025);
    // Quiet's 2025 charter is also from March, so its 500,00 would show with or without the month.
    // The checks on the choice and on the field are what prove the reset.
    EXPECT_EQ(screen->choice().month, 0);
    EXPECT_EQ(find<QComboBox>(screen, "summaryPeriodField")->currentData().toInt(), 0);
    EXPECT_EQ(label(screen, "summaryMetricRevenueAmount"), QStringLiteral("500,00 €"));
    choose(screen, "summaryYearField", 0);
    EXPECT_FALSE(find<QComboBox>(screen, "summaryPeriodField"));
    EXPECT_TRUE(find<QLabel>(screen, "summaryAllYearsNote"));
}

TEST_F(FinancialSummaryScreenTest, TheCompanyPickerShowsTheEffectiveCompanyAndAChoiceReloads)
{
    const qint64 a = boat("a", "Alkyoni");
    const qint64 b = boat("b", "Boreas");
    charter(a, "2026-02-01", 10000);
    charter(b, "2026-02-01", 20000);
    const qint64 beta = CompanyStore::insert(db(), {{"name", "Beta"}});
    const qint64 alpha = CompanyStore::insert(db(), {{"name", "Alpha"}});
    CompanyLinkStore::linkBoat(db(), a, alpha);
    CompanyLinkStore::linkBoat(db(), b, beta);
    FinancialSummaryScreen* screen = open();
    auto* company = find<QComboBox>(screen, "summaryCompanyField");
    ASSERT_TRUE(company);
    EXPECT_EQ(company->itemText(0), QStringLiteral("Alpha"));
    // Nothing has been chosen yet, so the screen starts on the first company in the list, which is
    // Alpha although Beta was inserted before it. The revenue covers Alpha's boat alone: 100,00 of
    // the 300,00 in the database.
    EXPECT_EQ(company->currentText(), QStringLiteral("Alpha"));
    EXPECT_EQ(label(screen, "summaryMetricRevenueAmount"), QStringLiteral("100,00 €"));
    choose(screen, "summaryCompanyField", beta);
    EXPECT_EQ(find<QComboBox>(screen, "summaryCompanyField")->currentText(), QStringLiteral("Beta"));
    EXPECT_EQ(label(screen, "summaryMetricRevenueAmount"), QStringLiteral("200,00 €"));

    // A company without boats says so, whatever boats exist.
    CompanyStore::insert(db(), {{"name", "Aardvark"}});
    // Aardvark was stored while the screen was open, so the list doesn't hold it yet. Going to
    // Alpha reloads the list, after which Aardvark can be found in it by its id.
    choose(screen, "summaryCompanyField", alpha);
    choose(screen, "summaryCompanyField",
           QVariant::fromValue(test::taskResult(AccountDatabase::instance().read([](Database& d) {
               return d.scalar("SELECT id FROM owner_companies WHERE name = 'Aardvark'").toInt();
           }))));
    EXPECT_TRUE(find<QWidget>(screen, "summaryNoBoats"));
    EXPECT_EQ(label(screen, "summaryBoatCount"), QStringLiteral("0"));
}

TEST_F(FinancialSummaryScreenTest, OnlyTheNewestLoadIsShown)
{
    const qint64 a = boat("a", "Alkyoni");
    charter(a, "2025-02-01", 10000);
    charter(a, "2026-02-01", 20000);
    FinancialSummaryScreen* screen = open();
    // Each load waits on a promise of its own, so the test decides when and in which order the
    // loads end.
    std::vector<std::shared_ptr<QPromise<FinancialSummaryData>>> pending;
    screen->setLoaderForTesting([&pending]() -> QCoro::Task<FinancialSummaryData> {
        auto promise = std::make_shared<QPromise<FinancialSummaryData>>();
        promise->start();
        pending.push_back(promise);
        QFuture<FinancialSummaryData> future = promise->future();
        co_return co_await future;
    });
    choose(screen, "summaryYearField", 2025);
    choose(screen, "summaryYearField", 2026);
    ASSERT_EQ(pending.size(), 2u);
    // Until a load ends the figures of all years stay.
    EXPECT_EQ(label(screen, "summaryMetricRevenueAmount"), QStringLiteral("300,00 €"));
    // Both loads get the same data over all years, so the amount depends on the year applied to
    // it: 200,00 for 2026, or 100,00 if the late load for 2025 took over.
    const FinancialSummaryData data = FinancialSummaryLoad::read(db());
    pending[1]->addResult(data);
    pending[1]->finish();
    ASSERT_TRUE(
        test::waitUntil([&] { return label(screen, "summaryMetricRevenueAmount") == QStringLiteral("200,00 €"); }));
    pending[0]->addResult(data);
    pending[0]->finish();
    // No visible change is expected, so there is no condition to wait for. The event loop just
    // gets time to deliver the late result before the figures are checked again.
    settle();
    settle();
    EXPECT_EQ(label(screen, "summaryMetricRevenueAmount"), QStringLiteral("200,00 €"));
    EXPECT_EQ(find<QComboBox>(screen, "summaryYearField")->currentData().toInt(), 2026);
}

TEST_F(FinancialSummaryScreenTest, AFailedLoadShowsItsTextAndTryAgainReloads)
{
    const qint64 a = boat("a", "Alkyoni");
    // 1500.5 is not a whole number of cents, which the load rejects with the name of the column.
    charter(a, "2026-02-01", 1500.5);
    FinancialSummaryScreen* screen = open();
    EXPECT_EQ(label(screen, "loadError"), QStringLiteral("Load error: Invalid amount: gross_cents"));
    db().execute("UPDATE boat_charters SET gross_cents = 1500");
    auto* retry = find<QPushButton>(screen, "retryButton");
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), QStringLiteral("Try again"));
    retry->click();
    ASSERT_TRUE(test::waitUntil([&] { return find<QWidget>(screen, "summaryMetrics") != nullptr; }));
    EXPECT_EQ(label(screen, "summaryMetricRevenueAmount"), QStringLiteral("15,00 €"));
}

TEST_F(FinancialSummaryScreenTest, InsideASharedBoatTheAccountsOwnRecordsAreRead)
{
    const qint64 a = boat("a", "Alkyoni");
    charter(a, "2026-02-01", 10000);
    auto projection = test::taskResult(AccountDatabase::createSharedProjection());
    const std::unique_ptr<AccountDatabase> shared = test::projectionService(*projection);
    auto* host = new QWidget;
    ASSERT_TRUE(
        BoatDatabaseScope::place(host, test::scopeFields(test::boatRecord(R"({"name":"Shared"})"), shared.get())));
    auto* screen = new FinancialSummaryScreen(host);
    // The screen is a child of host, so its context resolves to the shared database placed there.
    // This has to hold first: without the scope, the account's figures below would prove nothing.
    ASSERT_EQ(&AccountDatabaseContext::of(screen), shared.get());
    RootNavigator::instance().push(host);
    ASSERT_TRUE(
        test::waitUntil([&] { return find<QWidget>(screen, "summaryMetrics") || find<QWidget>(screen, "loadError"); }));
    // The projection holds no boat or charter of the account.
    EXPECT_EQ(label(screen, "summaryMetricRevenueAmount"), QStringLiteral("100,00 €"));
    EXPECT_EQ(label(screen, "summaryBoatCount"), QStringLiteral("1"));
    // The shared database is a local that is destroyed when this body ends, before TearDown()
    // closes the screens. The navigator is therefore reset while the database its host was given
    // still exists.
    RootNavigator::resetForTesting();
}

TEST_F(FinancialSummaryScreenTest, ExportsGoToThePrintingShareAndTheEmailShare)
{
    const qint64 a = boat("a", "Alkyoni");
    charter(a, "2024-03-01", 10000);
    FinancialSummaryScreen* screen = open();
    choose(screen, "summaryYearField", 2024);
    choose(screen, "summaryPeriodField", 3);
    find<QPushButton>(screen, "summaryDownloadPdfButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return m_prints.size() == 1; }));
    // The file name carries the year without the month, although March is chosen.
    EXPECT_EQ(m_prints.front().value(QStringLiteral("filename")).toString(),
              QStringLiteral("Pelorin_FinancialSummary_2024.pdf"));
    EXPECT_TRUE(m_prints.front().value(QStringLiteral("bytes")).toByteArray().startsWith("%PDF"));

    // The language changes while the screen is open, so the subject and text of the email must
    // follow the new one and not the one the screen was opened in.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    settle();
    find<QPushButton>(screen, "summaryEmailPdfButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return m_shares.size() == 1; }));
    EXPECT_EQ(m_shares.front().value(QStringLiteral("subject")).toString(),
              QStringLiteral("Pelorin - Συνολική αναφορά - Όλα τα σκάφη"));
    EXPECT_EQ(m_shares.front().value(QStringLiteral("text")).toString(),
              QStringLiteral("Οικονομική αναφορά: Όλα τα σκάφη (03/2024)\n\nTo: "));
    EXPECT_TRUE(m_shares.front()
                    .value(QStringLiteral("paths"))
                    .toStringList()
                    .value(0)
                    .endsWith(QStringLiteral("Pelorin_FinancialSummary_2024.pdf")));

    QTemporaryDir empty;
    // With no fonts to load, the export fails and the reason appears in the bar, in Greek because
    // of the switch above. The print count stays at the one from the first download.
    AssetBundle::instance().setRoot(empty.path());
    find<QPushButton>(screen, "summaryDownloadPdfButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !TransientBar::visibleText(screen).isEmpty(); }));
    EXPECT_TRUE(TransientBar::visibleText(screen).startsWith(QStringLiteral("Αποτυχία εξαγωγής: ")))
        << TransientBar::visibleText(screen).toStdString();
    EXPECT_EQ(m_prints.size(), 1);
}

TEST_F(FinancialSummaryScreenTest, TheCardsFillRowsByWidthInBothLanguagesAndThemes)
{
    const qint64 a = boat("a", "Alkyoni");
    // A long name, a five-figure amount and a loss (50,00 less 900,00 is -850,00) give the cards
    // texts of very different widths.
    const qint64 b = boat("b", "Boreas of the Northern Cyclades");
    charter(a, "2026-02-01", 1234567, 1500, 20000);
    charter(b, "2026-02-01", 5000, 0, 90000);
    const qint64 company = CompanyStore::insert(db(), {{"name", "Aegean Charters IKE"}});
    CompanyLinkStore::linkBoat(db(), a, company);
    CompanyLinkStore::linkBoat(db(), b, company);
    const QString shots = qEnvironmentVariable("PELORIN_SHOTS_DIR");
    for (const bool dark : {false, true}) {
        const AppTheme theme = dark ? AppTheme::dark() : AppTheme::light();
        // The palette and style sheet are set before open(), so the screen is built in the theme
        // under test.
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
        ThemeController::instance().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        FinancialSummaryScreen* screen = open();
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
            LanguageController::instance().setLanguage(language);
            settle();
            // Pairs of available width and expected cards per row: three at 1248 and 1000, two at
            // 768, one at 599 and 388.
            for (const auto& [available, perRow] :
                 {std::pair{1248, 3}, std::pair{1000, 3}, std::pair{768, 2}, std::pair{599, 1}, std::pair{388, 1}}) {
                // The cards go by the screen's available width, but a test can set just the
                // window's, so the window changes by the difference: with 1240 available in a
                // window of 1280, it grows by 8 to reach 1248. What is available can shift again
                // after a resize, so this is tried up to three times and then asserted.
                for (int attempt = 0; attempt < 3 && screen->availableWidth() != available; ++attempt) {
                    RootNavigator::instance().resize(
                        RootNavigator::instance().width() + available - screen->availableWidth(), 720);
                    settle();
                }
                settle();
                ASSERT_EQ(screen->availableWidth(), available);
                EXPECT_EQ(screen->cardsPerRow(), perRow) << available;
                if (!shots.isEmpty()) {
                    const QString name = QStringLiteral("%1/summary-%2-%3-%4")
                                             .arg(shots, language,
                                                  dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                             .arg(RootNavigator::instance().width());
                    RootNavigator::instance().grab().save(name + QStringLiteral(".png"));
                    // The whole column, boat cards and closing note included.
                    find<QScrollArea>(screen, "summaryList")->widget()->grab().save(name + QStringLiteral("-all.png"));
                }
            }
        }
        // Closing the screen makes the next theme start with a newly built one.
        RootNavigator::instance().pop();
        settle();
    }
}
