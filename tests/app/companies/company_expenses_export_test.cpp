/*
 * Opens the company expenses screen, exports its report and checks what reaches the platform.
 * Tests add rows, open() shows the screen and waits for its load, and then a button click or
 * exportCompanyPdf() builds the PDF: the download route ends in the printing channel, the email
 * route in the share channel. The fake handlers keep the arguments in the fixture's lists, and
 * printedText() turns the last PDF back into text to compare. Failures are looked for in the
 * transient bar. Rows are added before open(), because opening loads the overview that the export
 * reports.
 */
#include "app/account/current_user.h"
#include "app/companies/company_expense_assignment_store.h"
#include "app/companies/company_expenses_screen.h"
#include "app/companies/company_store.h"
#include "app/core/asset_bundle.h"
#include "app/core/language_controller.h"
#include "app/core/platform_channels.h"
#include "app/store/database.h"
#include "app/ui/app_theme.h"
#include "app/ui/control_style.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/reports/report_pdf_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace pelorin;

namespace {

// The company expenses screen's PDF export over the account's in-memory database, with fake
// share and printing channels that record what they were handed; fake now is 5 March 2025.
class CompanyExpensesExportTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        time().setNow(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        LanguageController::instance().setLanguage(QStringLiteral("en"));
        // The export needs files from this root: with an empty directory in its place it fails, as
        // a later test shows.
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        PlatformChannels::instance().attach(&m_registry);
        m_registry.setHandler(channels::kShare,
                              [this](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
            m_shares.append(arguments.toMap());
            reply(QVariantMap{{QStringLiteral("status"), QStringLiteral("success")}});
        });
        // Arguments and method name are appended together, so an index means the same call in
        // m_prints and m_printMethods.
        m_registry.setHandler(channels::kPrinting,
                              [this](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
            m_prints.append(arguments.toMap());
            m_printMethods.append(method);
            reply(QVariant(true));
        });
        RootNavigator::instance().setRoot(new QWidget);
        // Qt counts a widget as visible only when its ancestors are shown, so the isVisible()
        // checks on the buttons rely on this.
        RootNavigator::instance().show();
    }
    // The screens close while the channels are still attached. The registry is a member of the
    // fixture, so the PlatformChannels singleton must let go of it before the fixture is
    // destroyed.
    void TearDown() override
    {
        closeScreens();
        PlatformChannels::instance().attach(nullptr);
        AssetBundle::resetForTesting();
        ScreenTest::TearDown();
    }

    // Searches all descendants by object name and returns null when none matches, so the names
    // used here must be the ones the screen sets.
    template <typename T = QWidget> static T* child(const QObject* parent, const char* name)
    {
        return parent->findChild<T*>(QLatin1String(name));
    }
    qint64 addCompany(const char* name) { return CompanyStore::insert(db(), {{"name", QString::fromUtf8(name)}}); }
    // Without a company the expense stays unassigned; if exactly one company exists, opening the
    // screen gives it to that one. The test with two companies passes the owner.
    void addExpense(const char* uuid, const char* date, qint64 amount, std::optional<qint64> company = std::nullopt)
    {
        test::addRow(db(), QStringLiteral("company_expenses"),
                     Row{{"uuid", uuid},
                         {"category_code", "taxes"},
                         {"title", QStringLiteral("Expense ") + QLatin1String(uuid)},
                         {"expense_date", date},
                         {"amount_cents", amount},
                         {"recurrence", "none"}});
        if (company) {
            CompanyExpenseAssignmentStore::assign(db(), QString::fromLatin1(uuid), *company);
        }
    }
    CompanyExpensesScreen* open()
    {
        auto* screen = new CompanyExpensesScreen(QStringLiteral("en"));
        RootNavigator::instance().push(screen);
        // The wait also ends after a failed load, which the signed-out test relies on. It is an
        // EXPECT because fatal assertions need a function that returns void.
        EXPECT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
        settle();
        return screen;
    }
    static void choose(QWidget* screen, const char* combo, const QVariant& value)
    {
        auto* box = child<QComboBox>(screen, combo);
        const int index = box->findData(value);
        // A fatal assertion returns only from this function; the calling test goes on with the old
        // choice in place.
        ASSERT_GE(index, 0) << combo;
        box->setCurrentIndex(index);
        // Qt emits activated only for a user's choice, not for setCurrentIndex(), so it is sent by
        // hand to set off what a real pick would.
        emit box->activated(index);
        settle();
    }
    // The text of the PDF the printing channel got last, its line breaks made blanks.
    QString printedText()
    {
        // Needs at least one recorded print, since back() on an empty list is undefined.
        const test::ReadPdf pdf = test::readPdf(m_prints.back().value(QStringLiteral("bytes")).toByteArray(),
                                                m_dir.path());
        return pdf.pages.join(QLatin1Char(' '))
            .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    }

    engine::MethodChannelRegistry m_registry;
    QList<QVariantMap> m_shares;
    QList<QVariantMap> m_prints;
    QStringList m_printMethods;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CompanyExpensesExportTest, DownloadAndEmailHandTheReportToTheirChannels)
{
    const qint64 acme = addCompany("Acme");
    addExpense("e1", "2025-03-01", 12550);
    // Acme is the only company, so opening the screen assigns e1 to it and the report has an
    // expense to show.
    CompanyExpensesScreen* screen = open();
    // The name holds the company's id and then the two filters, both still at all.
    const QString fileName = QStringLiteral("Pelorin_CompanyExpenses_%1_all_all.pdf").arg(acme);

    child<QPushButton>(screen, "companyDownloadPdfButton")->click();
    // The click hands back no task to wait on, so the test watches for the channel call instead.
    ASSERT_TRUE(test::waitUntil([&] { return !m_prints.isEmpty(); }));
    EXPECT_EQ(m_printMethods.front(), QStringLiteral("sharePdf"));
    EXPECT_EQ(m_prints.front().value(QStringLiteral("filename")).toString(), fileName);
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("Acme All years · All months"))) << text.toStdString();
    // 12550 cents print as 125,50 €, with a decimal comma although the language is English.
    EXPECT_TRUE(text.contains(QStringLiteral("2025-03-01 Expense e1 125,50 €"))) << text.toStdString();

    // true takes the email route, which reaches the share channel; the print count checked below
    // stays at 1 from the click.
    test::taskResult(screen->exportCompanyPdf(true));
    ASSERT_EQ(m_shares.size(), 1);
    EXPECT_EQ(m_shares.front().value(QStringLiteral("subject")).toString(), QStringLiteral("Company expenses - Acme"));
    EXPECT_EQ(m_shares.front().value(QStringLiteral("text")).toString(),
              QStringLiteral("Company expense report attached.\n\nTo: "));
    // The directory isn't fixed by the test, so only the end of the path is compared. value(0)
    // gives an empty string for an empty list, which fails the check instead of crashing.
    EXPECT_TRUE(
        m_shares.front().value(QStringLiteral("paths")).toStringList().value(0).endsWith(QLatin1Char('/') + fileName));
    EXPECT_EQ(m_prints.size(), 1);
    EXPECT_TRUE(TransientBar::visibleText(screen).isEmpty());

    // The open screen was created with en, yet its next export must follow the language set at
    // that time.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    settle();
    test::taskResult(screen->exportCompanyPdf(true));
    ASSERT_EQ(m_shares.size(), 2);
    EXPECT_EQ(m_shares.back().value(QStringLiteral("subject")).toString(), QStringLiteral("Εταιρικά έξοδα - Acme"));
    EXPECT_EQ(m_shares.back().value(QStringLiteral("text")).toString(),
              QStringLiteral("Επισυνάπτεται η αναφορά εταιρικών εξόδων.\n\nTo: "));
}

TEST_F(CompanyExpensesExportTest, AYearHeldFromAnotherCompanyIsNotApplied)
{
    const qint64 alpha = addCompany("Alpha");
    const qint64 beta = addCompany("Beta");
    addExpense("old", "2023-06-01", 1000, alpha);
    addExpense("new", "2025-02-01", 2000, beta);
    CompanyExpensesScreen* screen = open();
    ASSERT_EQ(screen->selectedCompanyId(), alpha);
    choose(screen, "yearFilter", QStringLiteral("2023"));
    choose(screen, "companySelector", beta);
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
    settle();
    // After the switch to Beta the filter still holds 2023 while the combo shows all. These two
    // checks make sure the mismatch exists before the export is tested against it.
    ASSERT_EQ(screen->filters().year, QStringLiteral("2023"));
    ASSERT_EQ(child<QComboBox>(screen, "yearFilter")->currentData().toString(), QStringLiteral("all"));

    test::taskResult(screen->exportCompanyPdf(false));
    ASSERT_EQ(m_prints.size(), 1);
    // Applying the held 2023 would leave out Expense new, dated 2025-02-01; the report must follow
    // the combo instead.
    EXPECT_EQ(m_prints.front().value(QStringLiteral("filename")).toString(),
              QStringLiteral("Pelorin_CompanyExpenses_%1_all_all.pdf").arg(beta));
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("Beta All years · All months"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Expense new"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Expense old")));
}

TEST_F(CompanyExpensesExportTest, AnOverviewThatDidNotLoadIsNotReported)
{
    addExpense("e1", "2025-03-01", 700);
    // Signing out before opening makes the load fail, so there is no overview to export. The bar
    // must give that reason.
    CurrentUser::instance().setSignedOut();
    CompanyExpensesScreen* screen = open();
    test::taskResult(screen->exportCompanyPdf(false));
    EXPECT_EQ(TransientBar::visibleText(screen),
              QStringLiteral("Export failed: Bad state: Sign in before accessing account data."));
    EXPECT_TRUE(m_prints.isEmpty());
}

TEST_F(CompanyExpensesExportTest, FailuresShowExportFailedAndHandNothingOver)
{
    addCompany("Acme");
    addExpense("e1", "2025-03-01", 100);
    CompanyExpensesScreen* screen = open();
    QTemporaryDir empty;
    // The root changes after the screen has loaded, so the failure comes from the export itself,
    // and both routes stop before calling their channel.
    AssetBundle::instance().setRoot(empty.path());
    for (const bool email : {false, true}) {
        test::taskResult(screen->exportCompanyPdf(email));
        EXPECT_TRUE(TransientBar::visibleText(screen).startsWith(QStringLiteral("Export failed: ")))
            << TransientBar::visibleText(screen).toStdString();
    }
    EXPECT_TRUE(m_prints.isEmpty());
    EXPECT_TRUE(m_shares.isEmpty());

    // The share channel's own failure reaches the bar too.
    AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    // Takes the place of the recording handler: with the assets back the PDF can be built, and now
    // the printing channel refuses it.
    m_registry.setHandler(channels::kPrinting, [](const QString&, const QVariant&, engine::ChannelReply reply) {
        reply(engine::ChannelFailure{QStringLiteral("save_failed"), QStringLiteral("Disk full")});
    });
    test::taskResult(screen->exportCompanyPdf(false));
    EXPECT_TRUE(TransientBar::visibleText(screen).startsWith(QStringLiteral("Export failed: ")))
        << TransientBar::visibleText(screen).toStdString();
}

TEST_F(CompanyExpensesExportTest, TheButtonsStandUnderTheCompanySelector)
{
    addCompany("Acme");
    addExpense("e1", "2025-03-01", 12550);
    CompanyExpensesScreen* screen = open();
    const QString shots = qEnvironmentVariable("PELORIN_SHOTS_DIR");
    // Two themes and two languages give four passes over the same open screen, so its labels have
    // to change while it is shown.
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        ThemeController::instance().setMode(mode);
        // Read after setMode() so that the palette and style sheet belong to the mode of this
        // pass.
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet() + controlStyleSheet(theme));
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
            LanguageController::instance().setLanguage(language);
            settle();
            settle();
            settle();
            // Looked up anew in each pass, so no pointer is kept across a language or theme
            // change.
            auto* download = child<QPushButton>(screen, "companyDownloadPdfButton");
            auto* email = child<QPushButton>(screen, "companyEmailPdfButton");
            ASSERT_TRUE(download && email);
            EXPECT_EQ(download->text(),
                      language == QLatin1String("el") ? QStringLiteral("Λήψη PDF") : QStringLiteral("Download PDF"));
            EXPECT_EQ(email->text(),
                      language == QLatin1String("el") ? QStringLiteral("Εξαγωγή PDF σε email")
                                                      : QStringLiteral("Email PDF report"));
            EXPECT_TRUE(download->isVisible() && download->isEnabled());
            // Positions are relative to a widget's parent, so both top-left corners are mapped
            // into the screen before comparing; a larger y is further down.
            EXPECT_GT(download->mapTo(screen, QPoint()).y(),
                      child(screen, "companySelector")->mapTo(screen, QPoint()).y());
            // Pictures are written only when PELORIN_SHOTS_DIR is set, one per pass, such as
            // company-export-el-dark.png.
            if (!shots.isEmpty())
                RootNavigator::instance().grab().save(
                    QStringLiteral("%1/company-export-%2-%3.png")
                        .arg(shots, language, mode == ThemeMode::Dark ? "dark" : "light"));
        }
    }
}
