/*
 * Exports a charter's APA statement from its page and checks what reaches the printing channel.
 * The fixture seeds one charter with three entries and puts its own handler on the channel, so a
 * press on the export button ends either in a recorded map of arguments or in a message on the
 * transient bar. The tests read the recorded PDF bytes back into text and compare the wording, the
 * sums and the spread over pages. A test calls open() first and exportFrom() after it, and may
 * change the handler's answer or the asset root in between.
 */
#include "app/charters/charter_apa_panel.h"
#include "app/charters/charter_apa_statement.h"
#include "app/core/asset_bundle.h"
#include "app/core/language_controller.h"
#include "app/core/platform_channels.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/reports/report_pdf_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The APA page over an in-memory account database, printing to a fake channel that keeps
// what it was handed or refuses it.
class CharterApaStatementTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        PlatformChannels::instance().attach(&m_registry);
        // The handler records the call before it decides on the answer, so a refused print is
        // counted in m_prints as well. It captures the fixture, which is why TearDown has to
        // detach the registry.
        m_registry.setHandler(channels::kPrinting,
                              [this](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
            m_methods << method;
            m_prints << arguments.toMap();
            if (m_refuse)
                return reply(engine::ChannelFailure{QStringLiteral("print-failed"), QStringLiteral("No printer")});
            reply(QVariant(true));
        });
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        const qint64 boatId = addBoat(QStringLiteral("b-1"));
        test::addRow(db(), "boat_charters",
                     Row{{"uuid", "c-1"},
                         {"boat_id", boatId},
                         {"start_date", "2025-06-01"},
                         {"end_date", "2025-06-08"},
                         {"customer_name", "Μαρία Νικολάου"}});
        // The entries below go in by plain SQL, so their table has to exist before the first
        // insert.
        SchemaFinanceTables::ensureCharterApaTable(db());
        // In euros the rows are 500 agreed and 200 topped up, 700 in all, against 650 spent, which
        // leaves 50 to give back. The sums expected by the tests follow from these three amounts.
        const struct {
            const char* kind;
            const char* category;
            const char* date;
            const char* location;
            const char* description;
            qint64 cents;
        } entries[] = {
            {"initial", "initial", "2025-06-01", "", "", 50000},
            {"topup", "topup", "2025-06-03", "", "", 20000},
            {"expense", "provisions", "2025-06-04", "Μύκονος", "Τρόφιμα και νερό", 65000},
        };
        int n = 0;
        for (const auto& e : entries) {
            ++n;
            // n runs from 1 to 3 and makes the uuid and the day of created_at, so the third row is
            // e-3, created on 2025-06-03. That row alone gets a receipt reference.
            db().execute(
                "INSERT INTO boat_charter_apa (uuid, charter_uuid, kind, category, entry_date, description, location, "
                "receipt_reference, amount_cents, created_at) VALUES (?, 'c-1', ?, ?, ?, ?, ?, ?, ?, ?)",
                {QStringLiteral("e-%1").arg(n), e.kind, e.category, e.date, QString::fromUtf8(e.description),
                 QString::fromUtf8(e.location), n == 3 ? QStringLiteral("ΑΠ-42") : QString(), e.cents,
                 QStringLiteral("2025-06-0%1T10:00:00.000Z").arg(n)});
        }
    }
    void TearDown() override
    {
        // The screens go first, while the channel is still attached. The registry is a member of
        // the fixture and dies with it, so the singleton has to let go of it here.
        closeScreens();
        PlatformChannels::instance().attach(nullptr);
        AssetBundle::resetForTesting();
        ScreenTest::TearDown();
    }

    // Returns once the panel has stopped loading, so a test can press its buttons at once. The
    // wait uses EXPECT because an ASSERT cannot return from a function that has a result.
    CharterApaPanel* open(const QString& language)
    {
        auto* panel = new CharterApaPanel(
            AccountDatabase::instance(),
            {QStringLiteral("c-1"), QStringLiteral("Μαρία Νικολάου"), QString(), language, true});
        RootNavigator::instance().push(panel);
        EXPECT_TRUE(test::waitUntil([&] { return !panel->loading(); }));
        return panel;
    }
    // Waits for a new print or for text on the bar, whichever comes first. Text left on the bar
    // from an earlier export would end the wait at once, so dismiss it before exporting again.
    void exportFrom(CharterApaPanel* panel)
    {
        const int before = int(m_prints.size());
        panel->findChild<QPushButton*>(QStringLiteral("apaExportPdf"))->click();
        test::waitUntil([&] { return m_prints.size() > before || !TransientBar::visibleText(panel).isEmpty(); });
        // The wait can end as soon as the handler has recorded the call, so events run once more
        // for what the page still does with the reply.
        QCoreApplication::processEvents();
    }
    // Text read from a PDF breaks where the layout wraps. Each run of white space becomes one
    // space, so "Μύκονος", a line break and "Τρόφιμα" match as "Μύκονος Τρόφιμα".
    static QString flat(const QString& text)
    {
        return QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    }

    engine::MethodChannelRegistry m_registry;
    QStringList m_methods;
    QList<QVariantMap> m_prints;
    // Read by the handler at each call, so a test can switch it between two exports.
    bool m_refuse = false;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CharterApaStatementTest, TheGreekStatementGoesToThePrintDialogReadable)
{
    CharterApaPanel* panel = open(QStringLiteral("el"));
    exportFrom(panel);
    ASSERT_EQ(m_prints.size(), 1);
    EXPECT_EQ(m_methods.first(), QLatin1String(channels::printing::kPrintPdf));
    // The job name carries the charter's uuid, here c-1.
    EXPECT_EQ(m_prints.first().value("jobName").toString(), QStringLiteral("APA_c-1.pdf"));
    const test::ReadPdf read = test::readPdf(m_prints.first().value("bytes").toByteArray(), m_dir.path());
    ASSERT_EQ(read.pages.size(), 1);
    const QString text = flat(read.pages.first());
    for (const char* expected :
         {"Εκκαθάριση APA", "Πελάτης: Μαρία Νικολάου", "Καπετάνιος:", "Ημερομηνία", "Περιγραφή / Παραστατικό",
          "04/06/2025", "Τροφοδοσία", "Μύκονος Τρόφιμα και νερό ΑΠ-42", "-650.00", "+200.00",
          "Αρχικό συμφωνημένο APA (καταχωρισμένο): €500.00", "Καταθέσεις: €700.00", "Έξοδα: €650.00",
          "Ήδη επιστράφηκαν: €0.00", "Προς επιστροφή στον πελάτη: €50.00", "Υπογραφή πελάτη", "Υπογραφή καπετάνιου",
          "________________________"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // One signature line for the client and one for the captain. QString::count also counts
    // overlapping matches, so a line even one underscore longer would raise the number above 2.
    EXPECT_EQ(read.pages.first().count(QStringLiteral("________________________")), 2);
    EXPECT_FALSE(read.firstPage.isNull());
    // With the variable set to a folder, the first page is also saved there as a picture to look
    // at.
    const QString shots = qEnvironmentVariable("PELORIN_APA_SHOTS");
    if (!shots.isEmpty())
        read.firstPage.save(QDir(shots).filePath(QStringLiteral("apa_statement_el.png")));
}

TEST_F(CharterApaStatementTest, ManyEntriesFlowOverPagesInEnglish)
{
    // Eighty expenses of 100 cents add €80.00, enough rows to need a second page. The minute wraps
    // at 60, so row 60 gets 10:00 again and the time stays valid.
    for (int i = 0; i < 80; ++i) {
        db().execute(
            "INSERT INTO boat_charter_apa (uuid, charter_uuid, kind, category, entry_date, description, location, "
            "receipt_reference, amount_cents, created_at) VALUES (?, 'c-1', 'expense', 'fuel', '2025-06-05', 'Diesel', '', '', 100, ?)",
            {QStringLiteral("x-%1").arg(i),
             QStringLiteral("2025-06-05T10:%1:00.000Z").arg(i % 60, 2, 10, QLatin1Char('0'))});
    }
    CharterApaPanel* panel = open(QStringLiteral("en"));
    exportFrom(panel);
    ASSERT_EQ(m_prints.size(), 1);
    const test::ReadPdf read = test::readPdf(m_prints.first().value("bytes").toByteArray(), m_dir.path());
    ASSERT_GE(read.pages.size(), 2);
    const QString last = flat(read.pages.last());
    EXPECT_TRUE(last.contains(QStringLiteral("Already refunded: €0.00")));
    // 700 paid in less 650 and 80 spent gives -30, so the closing line changes from a refund to a
    // debt of the client.
    EXPECT_TRUE(last.contains(QStringLiteral("Client owes the yacht: €30.00")));
    EXPECT_TRUE(last.contains(QStringLiteral("Client signature")));
    EXPECT_TRUE(flat(read.pages.first()).contains(QStringLiteral("APA Statement")));
    // The signatures come after the last entry, so they must not turn up on a page that the
    // entries fill.
    EXPECT_FALSE(flat(read.pages.first()).contains(QStringLiteral("Client signature")));
}

TEST_F(CharterApaStatementTest, FailuresAreShownAsPdfFailed)
{
    CharterApaPanel* panel = open(QStringLiteral("en"));
    m_refuse = true;
    exportFrom(panel);
    // The message of the channel's failure is shown after the prefix, word for word.
    EXPECT_EQ(TransientBar::visibleText(panel), QStringLiteral("PDF failed: No printer"));

    // Without the bundled fonts nothing reaches the printer.
    m_refuse = false;
    // The refused print was recorded too, so the list is emptied before the check that nothing new
    // arrives.
    m_prints.clear();
    TransientBar::find(panel)->dismiss();
    // The temporary folder holds no assets, and this test reads no PDF into it, so the fonts
    // cannot be found there.
    AssetBundle::instance().setRoot(m_dir.path());
    exportFrom(panel);
    EXPECT_TRUE(m_prints.isEmpty());
    EXPECT_TRUE(TransientBar::visibleText(panel).startsWith(QStringLiteral("PDF failed: ")))
        << TransientBar::visibleText(panel).toStdString();
}
