/*
 * Opens the reports screen over a handful of records, works its filters and send buttons, and
 * checks what it shows and what reaches the share channel. SetUp sets the clock to 5 March 2026
 * and dates three documents from it, so counts, order and file names follow from those offsets.
 * The share handler copies the file's bytes as soon as it is called, then replies at once or
 * leaves the reply in m_pending for answerShares(). Sending is a coroutine, so tests wait on
 * sending() or on m_shares before they judge the outcome.
 */
#include "app/account/current_user.h"
#include "app/boats/boat_database_scope.h"
#include "app/core/asset_bundle.h"
#include "app/core/clock.h"
#include "app/core/paths.h"
#include "app/core/platform_channels.h"
#include "app/reports/expiry_report_rules.h"
#include "app/reports/reports_screen.h"
#include "app/store/database.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/app/reports/report_pdf_test.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The reports screen of a boat over the account's database, with a fake share sheet on the
// share channel that records what it was handed and keeps a copy of the file.
class ReportsScreenTest : public test::ScreenTest<test::MaintenanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        test::useRepositoryAssets();
        // The clock must be set before the documents are added, because addDocument counts its
        // days from it: -3 becomes 2026-03-02.
        time().setNow(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        PlatformChannels::instance().attach(&m_registry);
        m_registry.setHandler(channels::kShare,
                              [this](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
            const QVariantMap map = arguments.toMap();
            m_shares.append(map);
            const QString path = map.value(QStringLiteral("paths")).toStringList().value(0);
            QFile file(path);
            // The bytes are read before the reply is given, because the screen removes the
            // temporary file once the share is answered. A file that cannot be opened leaves them
            // empty.
            m_sharedBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            m_pending.push_back(reply);
            // Tests that look at the time while the share sheet is open set this to false and call
            // answerShares() themselves.
            if (m_answerAtOnce)
                answerShares();
        });
        m_boatId = addBoat(QStringLiteral("Blue Wind"));
        // Rows already in the catalogue would add items to the list. After this the single
        // medicine is aspirin, which requires 2 and has no stock recorded, so it counts as
        // missing.
        db().execute(QStringLiteral("DELETE FROM medical_catalog"));
        test::addRow(db(), QStringLiteral("medical_catalog"),
                     Row{{"category", "medicines"},
                         {"code", "aspirin"},
                         {"required_quantity", 2},
                         {"name_el", "Ασπιρίνη"},
                         {"name_en", "Aspirin"}});
        // The offsets fall into different chips: -3 is expired, 10 lies within 15 days, and both
        // 10 and 16 lie within 60. They are added out of date order so that the list's own sorting
        // shows.
        addDocument("insurance", -3, 12.5);
        addDocument("radio_license", 16);
        addDocument("tepai", 10);
    }
    void TearDown() override
    {
        // Replies still held are given while the screens exist, so that no send is left waiting.
        // The registry is detached after the screens are closed and before the fixture goes, since
        // it is a member whose address was handed to a singleton.
        answerShares();
        closeScreens();
        PlatformChannels::instance().attach(nullptr);
        AssetBundle::resetForTesting();
        ScreenTest::TearDown();
    }

    void addDocument(const char* key, int days, std::optional<double> cost = std::nullopt)
    {
        test::addRow(db(), QStringLiteral("document_records"),
                     Row{{"boat_id", m_boatId},
                         {"document_key", key},
                         {"category_id", "documents"},
                         {"expiry_date", Clock::instance().now().date().addDays(days).toString(Qt::ISODate)},
                         {"no_expiry", 0},
                         {"enabled", 1},
                         {"cost", cost}});
    }

    ReportsScreen* open(const QString& boatName = QStringLiteral("Blue Wind"),
                        const QString& language = QStringLiteral("en"))
    {
        // Built anew on each call and made the navigator's root, so a test may call this again
        // after changing the database.
        auto* screen = new ReportsScreen(m_boatId, boatName, language);
        auto& navigator = RootNavigator::instance();
        navigator.resize(1280, 720);
        navigator.setRoot(screen);
        navigator.show();
        // loading() also ends when the load fails, so a screen showing its error passes this wait
        // as well.
        EXPECT_TRUE(test::waitUntil([&] { return !screen->loading(); }));
        test::runDeferredDeletes();
        return screen;
    }
    void answerShares()
    {
        for (const engine::ChannelReply& reply : m_pending)
            reply(QVariantMap{{QStringLiteral("status"), QStringLiteral("success")}});
        // Emptied so that no reply is given twice; TearDown calls this again in any case.
        m_pending.clear();
    }
    static QString label(QWidget* screen, const QString& name)
    {
        // A label that is absent and one that is empty both give an empty string, so comparing
        // with QString() means that no text is shown.
        auto* found = screen->findChild<QLabel*>(name);
        return found ? found->text() : QString();
    }
    static QStringList itemNames(QWidget* screen)
    {
        QStringList names;
        test::runDeferredDeletes(); // bodies of earlier builds
        for (QLabel* name : screen->findChildren<QLabel*>(QStringLiteral("itemName")))
            names << name->text();
        return names;
    }

    engine::MethodChannelRegistry m_registry;
    QList<QVariantMap> m_shares;
    QByteArray m_sharedBytes;
    // Replies of share calls that have not been answered yet.
    std::vector<engine::ChannelReply> m_pending;
    bool m_answerAtOnce = true;
    qint64 m_boatId = 0;
};

TEST_F(ReportsScreenTest, ChipsCountAllItemsAndTheFiltersPickTheList)
{
    ReportsScreen* screen = open();
    // Three documents and the aspirin.
    ASSERT_EQ(screen->items().size(), 4u);
    EXPECT_EQ(label(screen, QStringLiteral("chipCount_expired")), QStringLiteral("1"));
    EXPECT_EQ(label(screen, QStringLiteral("chipCount_soon15")), QStringLiteral("1"));
    // The chip for 60 days includes the document that is also in the chip for 15 days: 10 and 16
    // make 2.
    EXPECT_EQ(label(screen, QStringLiteral("chipCount_soon60")), QStringLiteral("2"));
    EXPECT_EQ(label(screen, QStringLiteral("chipCount_missing")), QStringLiteral("1"));
    EXPECT_EQ(label(screen, QStringLiteral("chipCount_missing_all")), QStringLiteral("1"));
    // Soonest first: -3, 10 and 16 days, then the medicine without a date, although the document
    // at 16 days was added before the one at 10.
    EXPECT_EQ(itemNames(screen),
              (QStringList{QStringLiteral("Insurance Policy"), QStringLiteral("TEPAI"), QStringLiteral("VHF Licence"),
                           QStringLiteral("Aspirin")}));
    // Insurance is the one document with a cost.
    EXPECT_EQ(label(screen, QStringLiteral("estimatedCost")), QStringLiteral("Estimated cost: €12.50"));

    screen->findChild<QAbstractButton*>(QStringLiteral("filter_soon15"))->click();
    test::runDeferredDeletes();
    EXPECT_EQ(itemNames(screen), QStringList{QStringLiteral("TEPAI")});
    EXPECT_EQ(label(screen, QStringLiteral("chipCount_soon15")), QStringLiteral("1"));
    EXPECT_EQ(label(screen, QStringLiteral("estimatedCost")), QString()); // the cost follows the filter

    // Nothing expired: the all-good text, no bottom bar, the envelope disabled.
    db().execute(QStringLiteral("DELETE FROM document_records WHERE document_key = 'insurance'"));
    // A new screen is opened so that its load no longer finds the deleted row.
    screen = open();
    screen->setFilter(QStringLiteral("expired"));
    test::runDeferredDeletes();
    EXPECT_EQ(label(screen, QStringLiteral("allGoodText")), QStringLiteral("All good! No expirations found."));
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("bottomBar")));
    EXPECT_FALSE(screen->findChild<QToolButton*>(QStringLiteral("sendByEmailButton"))->isEnabled());
}

TEST_F(ReportsScreenTest, SendingSharesTheShownReportAddressedToTheSignedInAccount)
{
    ReportsScreen* screen = open();
    // The filter leaves the insurance alone in the list, which the checks on the PDF at the end
    // depend on.
    screen->setFilter(QStringLiteral("expired"));
    screen->findChild<QAbstractButton*>(QStringLiteral("sendToMyEmailButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->sending(); }));
    ASSERT_EQ(m_shares.size(), 1);
    const QVariantMap shared = m_shares.first();
    const QString path = shared.value(QStringLiteral("paths")).toStringList().value(0);
    // Blanks in the boat name become underscores, and the date is the test clock's day, written
    // day first.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Expiry_Report_Blue_Wind_05-03-2026.pdf"));
    EXPECT_EQ(shared.value(QStringLiteral("subject")).toString(), QStringLiteral("Pelorin - Expiry report Blue Wind"));
    EXPECT_EQ(shared.value(QStringLiteral("text")).toString(),
              QStringLiteral("Expiry report for vessel Blue Wind\n\nTo: skipper@example.com"));
    EXPECT_EQ(shared.value(QStringLiteral("to")).toString(), QStringLiteral("skipper@example.com"));
    EXPECT_EQ(shared.value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    EXPECT_EQ(TransientBar::visibleText(screen),
              QStringLiteral("Sharing opened. Complete sending from your email app."));
    EXPECT_FALSE(QFileInfo::exists(path)); // the temporary copy goes once the sheet has answered

    // The PDF lists what the filter shows and counts every item in its chips.
    const QString text = test::readPdf(m_sharedBytes, root()).pages.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Insurance Policy")));
    EXPECT_FALSE(text.contains(QStringLiteral("TEPAI")));
    // The expected numbers are worked out from the screen's unfiltered items, so a PDF that
    // counted just the filtered lines would differ, for example in the chip for 60 days.
    const ExpiryCounts counts = expiryCounts(screen->items(), Clock::instance().now().date());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("%1\\s+Expired").arg(counts.expired))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("%1\\s+<15 days").arg(counts.soon15))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("%1\\s+<60 days").arg(counts.soon60))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("%1\\s+Missing").arg(counts.missing))));
}

TEST_F(ReportsScreenTest, ServicesAndTasksGoIntoThePdfOnlyWithTheMaintenanceRight)
{
    // Twelve months from 1 June 2025 falls after the test's date. The cost of 120.0 is what the
    // check on the euro amount below looks for.
    test::addRow(db(), QStringLiteral("service_records"),
                 Row{{"boat_id", m_boatId},
                     {"service_key", "oil"},
                     {"name_el", "Λάδια"},
                     {"name_en", "Oil"},
                     {"engine_key", "port"},
                     {"interval_months", 12},
                     {"last_service_date", "2025-06-01"},
                     {"cost", 120.0}});
    for (const bool maintenance : {true, false}) {
        SCOPED_TRACE(maintenance);
        // Each pass expects exactly one share, so that of the pass before must go.
        m_shares.clear();
        // Owns the screen and ends with the pass, so the two passes do not share one.
        QWidget host;
        // The scope with the permissions is placed on the host before the screen is built as its
        // child, so it is already there when the screen looks for it.
        BoatDatabaseScope::place(
            &host,
            test::scopeFields(
                test::boatRecord(
                    maintenance
                        ? R"({"owner":false,"permissions":{"documents.read":true,"data.export":true,"maintenance.read":true}})"
                        : R"({"owner":false,"permissions":{"documents.read":true,"data.export":true}})"),
                &service()));
        auto* screen = new ReportsScreen(m_boatId, QStringLiteral("Blue Wind"), QStringLiteral("en"), &host);
        ASSERT_TRUE(test::waitUntil([&] { return !screen->loading(); }));
        EXPECT_EQ(screen->items().size(), 3u); // no medical right: the medicines stay out
        QCoro::Task<> sending = screen->sendEmail();
        ASSERT_TRUE(test::waitUntil([&] { return !screen->sending(); }));
        ASSERT_EQ(m_shares.size(), 1);
        const QString text = test::readPdf(m_sharedBytes, root()).pages.join(QLatin1Char('\n'));
        // One check serves both passes: the heading must be present with the right and absent
        // without it.
        EXPECT_EQ(text.contains(QStringLiteral("SERVICES")), maintenance);
        EXPECT_EQ(text.contains(QStringLiteral("€120.0")), maintenance);
    }
}

TEST_F(ReportsScreenTest, AnUnsafeBoatNameStillWritesInsideTheTemporaryFolder)
{
    // In this name the slash, the blank and the backslash each become an underscore while the dots
    // stay, giving A_B_.._C in the file name. With no separator left, the dots cannot lead out of
    // the folder.
    ReportsScreen* screen = open(QStringLiteral("A/B ..\\C"));
    // The share stays unanswered, so the file is still on disk when it is examined.
    m_answerAtOnce = false;
    QCoro::Task<> sending = screen->sendEmail();
    // Waiting on sending() would not end here, because the send is itself waiting for the reply.
    ASSERT_TRUE(test::waitUntil([&] { return m_shares.size() == 1; }));
    const QString path = m_shares.first().value(QStringLiteral("paths")).toStringList().value(0);
    const QFileInfo file(path);
    EXPECT_TRUE(file.isFile());
    EXPECT_EQ(file.fileName(), QStringLiteral("Expiry_Report_A_B_.._C_05-03-2026.pdf"));
    // The file lies in a folder of its own directly below the temporary folder, so its parent's
    // parent is compared.
    EXPECT_EQ(QFileInfo(file.absolutePath()).absolutePath(), QFileInfo(AppPaths::temp()).absoluteFilePath());
    EXPECT_TRUE(m_sharedBytes.startsWith("%PDF"));
    // Lets the held send finish before the test ends.
    answerShares();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->sending(); }));
}

TEST_F(ReportsScreenTest, NoEmailSharesNothingAndTwoQuickPressesShareOnce)
{
    // An address of blanks counts as none.
    CurrentUser::instance().setSignedIn(QStringLiteral("uid7"), QStringLiteral("  "));
    ReportsScreen* screen = open();
    screen->findChild<QAbstractButton*>(QStringLiteral("sendToMyEmailButton"))->click();
    test::runDeferredDeletes();
    EXPECT_TRUE(m_shares.isEmpty());
    EXPECT_FALSE(screen->sending());
    EXPECT_EQ(TransientBar::visibleText(screen), QStringLiteral("No signed-in account email found."));

    // The screen stays open across this change, so the address is taken when sending, not when
    // opening. The blanks around it are expected to be gone in the share.
    CurrentUser::instance().setSignedIn(QStringLiteral("uid7"), QStringLiteral(" skipper@example.com "));
    m_answerAtOnce = false;
    QCoro::Task<> first = screen->sendEmail();
    // Called while the first send is still under way, as its reply is held back.
    QCoro::Task<> second = screen->sendEmail();
    ASSERT_TRUE(test::waitUntil([&] { return m_shares.size() == 1; }));
    EXPECT_TRUE(screen->sending());
    EXPECT_FALSE(screen->findChild<QToolButton*>(QStringLiteral("sendByEmailButton"))->isEnabled());
    answerShares();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->sending(); }));
    // Checked again after the answer, when a second share that had merely been waiting would have
    // shown up.
    EXPECT_EQ(m_shares.size(), 1);
    EXPECT_EQ(m_shares.first().value(QStringLiteral("to")).toString(), QStringLiteral("skipper@example.com"));
}

TEST_F(ReportsScreenTest, AFailedLoadOffersToTryAgainAndAFailedSendSaysSo)
{
    // Renaming the table makes the load fail but keeps its rows, so the retry can succeed once the
    // name is restored.
    db().execute(QStringLiteral("ALTER TABLE medical_catalog RENAME TO medical_catalog_away"));
    ReportsScreen* screen = open(QStringLiteral("Blue Wind"), QStringLiteral("el"));
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("loadingIndicator")));
    EXPECT_FALSE(label(screen, QStringLiteral("loadErrorText")).isEmpty());
    auto* retry = screen->findChild<QAbstractButton*>(QStringLiteral("tryAgainButton"));
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), QStringLiteral("Δοκίμασε ξανά"));

    db().execute(QStringLiteral("ALTER TABLE medical_catalog_away RENAME TO medical_catalog"));
    retry->click();
    // The failed load had already left loading() false, so that alone would not show that the new
    // one came through; items must have arrived too.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->loading() && !screen->items().empty(); }));
    test::runDeferredDeletes();
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("tryAgainButton")));

    // Without the bundled fonts the PDF cannot be made: the send reports it and nothing is shared.
    AssetBundle::instance().setRoot(root());
    QCoro::Task<> sending = screen->sendEmail();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->sending(); }));
    // The fonts fail while the PDF is being made, before there is a file to hand over.
    EXPECT_TRUE(m_shares.isEmpty());
    // Just the beginning is compared, as the error's own text follows it.
    EXPECT_TRUE(TransientBar::visibleText(screen).startsWith(QStringLiteral("Αποτυχία αποστολής: ")));
}

} // namespace
