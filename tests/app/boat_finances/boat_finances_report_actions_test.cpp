#include "app/account/current_user.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/boat_finances/finance_report_dialog.h"
#include "app/core/asset_bundle.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/core/platform_channels.h"
#include "app/store/database.h"
#include "app/store/records_notifier.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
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

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The boat finances page with a share sheet that keeps what it was handed, and the boat set-up
// form of the boats area stood in for by an empty page.
class BoatFinancesReportActionsTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        PlatformChannels::instance().attach(&m_registry);
        // The file is read while the share is being handled, so later checks don't depend on it
        // still being on disk. A file that cannot be opened leaves empty bytes. The call is
        // recorded before the reply is chosen, so a share that fails is counted too.
        m_registry.setHandler(channels::kShare,
                              [this](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
            const QVariantMap map = arguments.toMap();
            m_shares.append(map);
            QFile file(map.value(QStringLiteral("paths")).toStringList().value(0));
            m_sharedBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (m_shareFailure.isEmpty())
                reply(QVariantMap{{QStringLiteral("status"), QStringLiteral("success")}});
            else
                reply(engine::ChannelFailure{QStringLiteral("unavailable"), m_shareFailure});
        });
        // The object name lets a test recognise this page as the navigator's current one, and the
        // list keeps one entry for each opening.
        RootNavigator::instance().registerRoute(QStringLiteral("boatSetup"), [this](const QVariant& arguments) {
            m_setupArguments.append(arguments.toMap());
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("fakeBoatSetup"));
            return page;
        });
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        // Dates and expected texts are built from this year, so the tests hold in whichever year
        // the clock stands.
        year = Clock::instance().now().date().year();
        boatId = addBoat("b-1", "Blue Wind");
    }
    // The handler captures the fixture and the registry is its member, so pages are closed and the
    // registry detached before either goes away.
    void TearDown() override
    {
        closeScreens();
        PlatformChannels::instance().attach(nullptr);
        AssetBundle::resetForTesting();
        ScreenTest::TearDown();
    }

    qint64 addBoat(const char* uuid, const char* name)
    {
        return db().insert("boats",
                           Row{{"uuid", uuid},
                               {"name", name},
                               {"created_at", "2024-01-01T10:00:00.000Z"},
                               {"updated_at", "2024-01-01T10:00:00.000Z"}});
    }
    // The expenses section starts expanded here; chartersOnly decides whether the page shows the
    // charters or the full set of sections.
    BoatFinancesScreen* open(bool chartersOnly)
    {
        auto* screen = new BoatFinancesScreen(boatId, true, chartersOnly, std::nullopt);
        RootNavigator::instance().push(screen);
        EXPECT_TRUE(test::waitFollowing([&] { return !screen->loading(); }));
        settle();
        return screen;
    }
    // For a reload that is already under way, as after refresh(). If none has begun, loading() is
    // false and this returns at once; reloadedUntil is for that case. A failed assertion leaves
    // this helper, not the test that called it.
    static void reloaded(BoatFinancesScreen* screen)
    {
        ASSERT_TRUE(test::waitFollowing([&] { return !screen->loading(); }));
        settle();
    }
    // Waits for a reload that starts after an awaited step to show what it should.
    static void reloadedUntil(BoatFinancesScreen* screen, const std::function<bool()>& shows)
    {
        // loading() is false before the reload begins as well as after it ends, so shows() is what
        // tells the two apart.
        ASSERT_TRUE(test::waitFollowing([&] { return !screen->loading() && shows(); }));
        settle();
    }
    // A missing label gives an empty text, so a condition polled during a rebuild is just not met
    // yet instead of reading through a null pointer.
    static QString targetText(const BoatFinancesScreen* screen)
    {
        auto* label = child<QLabel>(screen, "targetText");
        return label ? label->text() : QString();
    }
    template <typename T = QWidget> static T* child(const QWidget* parent, const char* name)
    {
        return parent->findChild<T*>(QLatin1String(name));
    }
    // Searches from the navigator, as a dialog need not be a child of the page that opened it. A
    // hidden widget counts as absent, so the result is null both for a dialog that was closed and
    // for one already destroyed.
    template <typename T = QWidget> static T* shown(const char* name)
    {
        T* found = RootNavigator::instance().findChild<T*>(QLatin1String(name));
        return found && found->isVisible() ? found : nullptr;
    }
    // The assertion ends only this helper when the button is missing; the test goes on and its
    // next check fails.
    static void click(const QWidget* parent, const char* name)
    {
        auto* button = child<QAbstractButton>(parent, name);
        ASSERT_TRUE(button) << name;
        button->click();
        settle();
    }

    engine::MethodChannelRegistry m_registry;
    // One entry for each share, failed ones included.
    QList<QVariantMap> m_shares;
    // Content of the latest shared file, overwritten by the next share.
    QByteArray m_sharedBytes;
    // Empty lets shares succeed; otherwise it is the message of the failure sent back.
    QString m_shareFailure;
    QList<QVariantMap> m_setupArguments;
    int year = 0;
    qint64 boatId = 0;
};

} // namespace

TEST_F(BoatFinancesReportActionsTest, ExportSendsTheSectionToTheSignedInAddress)
{
    // The uid stays as it is and only the address changes, which the dialog then offers as
    // recipient.
    CurrentUser::instance().setSignedIn(CurrentUser::instance().uid(), QStringLiteral("skipper@example.com"));
    // The title starts with an equals sign to see how the export treats a text that a spreadsheet
    // would run as a formula.
    test::addRow(db(), "boat_finance_expenses",
                 Row{{"boat_id", boatId},
                     {"expense_date", QDate(year, 3, 1).toString(Qt::ISODate)},
                     {"title", "=SUM(A1)"},
                     {"category", "Ασφάλιση"},
                     {"receipt_type", "invoice"},
                     {"amount_cents", 12550}});
    BoatFinancesScreen* screen = open(false);

    click(screen, "reportButton_expenses");
    auto* dialog = shown<FinanceReportDialog>("financeReportDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(child<QLabel>(dialog, "financeReportBoatLine")->text(), QStringLiteral("Blue Wind · %1").arg(year));
    EXPECT_EQ(child<QLineEdit>(dialog, "financeReportRecipient")->text(), QStringLiteral("skipper@example.com"));
    auto* format = child<QComboBox>(dialog, "financeReportFormat");
    EXPECT_EQ(format->currentData().toString(), QStringLiteral("pdf"));
    // The format is found by its stored value, not by its visible label, so the choice does not
    // depend on wording.
    format->setCurrentIndex(format->findData(QStringLiteral("csv")));
    click(dialog, "financeReportSendButton");
    // The dialog closes once the share has succeeded, so its disappearance marks the end of the
    // sending.
    ASSERT_TRUE(test::waitFollowing([&] { return !shown<FinanceReportDialog>("financeReportDialog"); }));
    ASSERT_EQ(m_shares.size(), 1);
    const QVariantMap shared = m_shares.first();
    EXPECT_EQ(QFileInfo(shared.value(QStringLiteral("paths")).toStringList().value(0)).fileName(),
              QStringLiteral("boat_finances_expenses_%1.csv").arg(year));
    EXPECT_EQ(shared.value(QStringLiteral("subject")).toString(), QStringLiteral("Pelorin - Blue Wind - expenses"));
    EXPECT_EQ(shared.value(QStringLiteral("text")).toString(),
              QStringLiteral("Financial report for vessel Blue Wind\n\nTo: skipper@example.com"));
    // The file starts with the UTF-8 byte order mark, quotes each field, separates the two lines
    // with CRLF and has no line break at its end. The title gets a leading apostrophe, which makes
    // it text and not a formula. 12550 cents become 125,50 €, with a decimal comma that the quotes
    // keep from splitting the field.
    EXPECT_EQ(m_sharedBytes,
              QByteArray("\xEF\xBB\xBF")
                  + QStringLiteral("\"Date\",\"Title\",\"Category\",\"Amount EUR\"\r\n"
                                   "\"%1-03-01\",\"'=SUM(A1)\",\"Ασφάλιση\",\"125,50 €\"")
                        .arg(year)
                        .toUtf8());
    EXPECT_EQ(TransientBar::visibleText(screen),
              QStringLiteral("Sharing opened. Complete sending from your email app."));

    // The overview as a PDF, by default, in the page's language.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    settle();
    // The overview starts collapsed, so its header is clicked before its report button.
    click(screen, "sectionHeader_overview");
    click(screen, "reportButton_overview");
    ASSERT_TRUE(shown("financeReportDialog"));
    click(shown("financeReportDialog"), "financeReportSendButton");
    // Both conditions are needed: the second share must have arrived and the dialog must have
    // closed after it.
    ASSERT_TRUE(test::waitFollowing([&] { return m_shares.size() == 2 && !shown("financeReportDialog"); }));
    EXPECT_EQ(QFileInfo(m_shares[1].value(QStringLiteral("paths")).toStringList().value(0)).fileName(),
              QStringLiteral("boat_finances_overview_%1.pdf").arg(year));
    // The sentence follows the page's language while the "To:" line stays the same.
    EXPECT_EQ(m_shares[1].value(QStringLiteral("text")).toString(),
              QStringLiteral("Οικονομική αναφορά για το σκάφος Blue Wind\n\nTo: skipper@example.com"));
    // A PDF file begins with this signature, so the content is checked and not just the file's
    // extension.
    EXPECT_TRUE(m_sharedBytes.startsWith("%PDF"));
}

TEST_F(BoatFinancesReportActionsTest, ARefusedRecipientOrAFailedShareKeepsTheDialogOpen)
{
    // Signed in without an address.
    CurrentUser::instance().setSignedIn(CurrentUser::instance().uid(), QString());
    BoatFinancesScreen* screen = open(true);
    click(screen, "reportButton_charters");
    auto* dialog = shown<FinanceReportDialog>("financeReportDialog");
    ASSERT_TRUE(dialog);
    auto* recipient = child<QLineEdit>(dialog, "financeReportRecipient");
    EXPECT_TRUE(recipient->text().isEmpty());
    // One empty address, one with a blank inside and one whose domain has no dot. None may reach
    // the share sheet, and the dialog stays open after each.
    for (const char* refused : {"", "a b@c.d", "skipper@example"}) {
        recipient->setText(QString::fromUtf8(refused));
        click(dialog, "financeReportSendButton");
        EXPECT_EQ(TransientBar::visibleText(dialog), QStringLiteral("Invalid email")) << refused;
        EXPECT_TRUE(shown("financeReportDialog"));
    }
    EXPECT_TRUE(m_shares.isEmpty());

    m_shareFailure = QStringLiteral("No mail program is set up.");
    recipient->setText(QStringLiteral(" a@b.c "));
    click(dialog, "financeReportSendButton");
    // The dialog stays open after a failure, so the wait is for sending() to end and not for the
    // dialog to vanish.
    ASSERT_TRUE(test::waitFollowing([&] { return m_shares.size() == 1 && !dialog->sending(); }));
    EXPECT_TRUE(shown("financeReportDialog"));
    EXPECT_TRUE(TransientBar::visibleText(dialog).contains(m_shareFailure))
        << TransientBar::visibleText(dialog).toStdString();
    // The field can be edited again, so the user may correct the address and retry.
    EXPECT_TRUE(recipient->isEnabled());
    EXPECT_EQ(m_shares[0].value(QStringLiteral("to")).toString(), QStringLiteral("a@b.c"));

    // The same dialog sends again without being reopened. The count then is 2, because the failed
    // attempt was recorded as well.
    m_shareFailure.clear();
    click(dialog, "financeReportSendButton");
    ASSERT_TRUE(test::waitFollowing([&] { return !shown("financeReportDialog"); }));
    EXPECT_EQ(m_shares.size(), 2);
}

TEST_F(BoatFinancesReportActionsTest, AnnualTargetTakesOneTo366DaysForTheYear)
{
    BoatFinancesScreen* screen = open(true);
    click(screen, "setAnnualTargetButton");
    QWidget* dialog = shown("annualTargetDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(child<QLabel>(dialog, "annualTargetTitle")->text(), QStringLiteral("Annual target · %1").arg(year));
    auto* field = child<QLineEdit>(dialog, "annualTargetField");
    // With no target stored, the field offers 20 days.
    EXPECT_EQ(field->text(), QStringLiteral("20"));
    // 0 and 367 lie just outside the range, whose upper end is the length of a leap year. The
    // others are no whole positive number: letters, nothing, a fraction and a negative.
    for (const char* refused : {"0", "367", "abc", "", "30.5", "-5"}) {
        field->setText(QString::fromUtf8(refused));
        click(dialog, "annualTargetSaveButton");
        EXPECT_EQ(TransientBar::visibleText(dialog), QStringLiteral("Enter 1 to 366 days.")) << refused;
        EXPECT_TRUE(shown("annualTargetDialog")) << refused;
    }
    // The table is still empty, so a refused value does not even leave a row with defaults.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM boat_config"), SqlValue(0));

    field->setText(QStringLiteral(" 30 "));
    click(dialog, "annualTargetSaveButton");
    EXPECT_FALSE(shown("annualTargetDialog"));
    // Saving closes the dialog before the page has read the new target, so the label is awaited by
    // its text.
    reloadedUntil(screen, [&] { return targetText(screen).endsWith(QStringLiteral(" / 30 days (annual target)")); });
    EXPECT_EQ(db().scalar("SELECT annual_charter_target_days FROM boat_config WHERE boat_id = ?", {boatId}),
              SqlValue(30));
    // The target is stored twice: as the boat's default in annual_charter_target_days and under
    // its year in the JSON text. For 2025 that text would be {"2025":30}.
    EXPECT_EQ(db().scalar("SELECT annual_charter_targets_json FROM boat_config WHERE boat_id = ?", {boatId}),
              SqlValue(QStringLiteral("{\"%1\":30}").arg(year)));

    // Another year keeps the first year's entry and the stored default; Cancel saves nothing.
    screen->setYear(year - 1);
    settle();
    click(screen, "setAnnualTargetButton");
    child<QLineEdit>(shown("annualTargetDialog"), "annualTargetField")->setText(QStringLiteral("12"));
    click(shown("annualTargetDialog"), "annualTargetSaveButton");
    reloadedUntil(screen, [&] { return targetText(screen).endsWith(QStringLiteral(" / 12 days (annual target)")); });
    // The comparison is of text, so the order counts: the new year is added behind the existing
    // one, as in {"2025":30,"2024":12}.
    EXPECT_EQ(db().scalar("SELECT annual_charter_targets_json FROM boat_config WHERE boat_id = ?", {boatId}),
              SqlValue(QStringLiteral("{\"%1\":30,\"%2\":12}").arg(year).arg(year - 1)));
    EXPECT_EQ(db().scalar("SELECT annual_charter_target_days FROM boat_config WHERE boat_id = ?", {boatId}),
              SqlValue(30));
    // Opened again, the dialog offers the selected year's own 12 and not the default of 30.
    click(screen, "setAnnualTargetButton");
    EXPECT_EQ(child<QLineEdit>(shown("annualTargetDialog"), "annualTargetField")->text(), QStringLiteral("12"));
    click(shown("annualTargetDialog"), "annualTargetCancelButton");
    EXPECT_FALSE(shown("annualTargetDialog"));
    // Cancelling starts no reload.
    EXPECT_FALSE(screen->loading());
}

TEST_F(BoatFinancesReportActionsTest, TheBoatSetUpOpensForTheRegistryDateAndForACompanyLink)
{
    // Added after Blue Wind but before it in the alphabet, which shows later that the choice is
    // sorted by name.
    const qint64 second = addBoat("b-2", "Aegean Star");
    BoatFinancesScreen* screen = open(true);
    click(screen, "enterRegistryDateButton");
    ASSERT_EQ(RootNavigator::instance().currentPage()->objectName(), QStringLiteral("fakeBoatSetup"));
    ASSERT_EQ(m_setupArguments.size(), 1);
    EXPECT_EQ(m_setupArguments[0].value("boatId").toLongLong(), boatId);
    EXPECT_TRUE(m_setupArguments[0].value("isEditing").toBool());
    EXPECT_TRUE(m_setupArguments[0].value("returnBoatId").toBool());
    EXPECT_EQ(m_setupArguments[0].value("language").toString(), QStringLiteral("en"));
    // The set-up page stores the date; its write's notice brings the page up to date.
    db().execute("UPDATE boats SET e_registry_date = ? WHERE id = ?",
                 {QDate(year, 1, 10).toString(Qt::ISODate), boatId});
    // The row was written straight into the database, so the test has to announce it. The notice
    // names the table, the boat and the gateway that the page reads.
    RecordsNotifier::instance().announce({{QStringLiteral("boats")}, boatId, &service()});
    RootNavigator::instance().pop();
    reloadedUntil(screen, [&] { return child(screen, "complianceWindow") != nullptr; });
    EXPECT_FALSE(child(screen, "enterRegistryDateButton"));

    // A company without boats: every boat is offered, linked or not.
    const qint64 company = test::addRow(db(), "owner_companies", Row{{"name", "Harbour Ltd"}});
    const qint64 other = test::addRow(db(), "owner_companies", Row{{"name", "Other Ltd"}});
    // Blue Wind belongs to another company, and must still be offered below.
    db().execute("INSERT INTO owner_company_boats (boat_id, company_id) VALUES (?, ?)", {boatId, other});
    // The page has to read the new companies before one of them can be selected.
    screen->refresh();
    reloaded(screen);
    screen->setCompany(company);
    settle();
    ASSERT_TRUE(child(screen, "companyPage"));
    // The answer is queued before the click that asks for it. Index 0 is Aegean Star, so the
    // set-up must open for the second boat.
    Dialogs::answerNextChoiceForTesting(0);
    click(screen, "linkBoatButton");
    const DialogRequest asked = Dialogs::requestsForTesting().back();
    EXPECT_EQ(asked.title, QStringLiteral("Choose a boat to link"));
    EXPECT_EQ(asked.options, (QStringList{QStringLiteral("Aegean Star"), QStringLiteral("Blue Wind")}));
    ASSERT_EQ(m_setupArguments.size(), 2);
    EXPECT_EQ(m_setupArguments[1].value("boatId").toLongLong(), second);
    db().execute("INSERT INTO owner_company_boats (boat_id, company_id) VALUES (?, ?)", {second, company});
    RecordsNotifier::instance().announce({{QStringLiteral("owner_company_boats")}, second, &service()});
    RootNavigator::instance().pop(QStringLiteral("Aegean Star"));
    // With a boat linked, the company no longer shows its own page, and the selection moves to
    // that boat.
    reloadedUntil(screen, [&] { return child(screen, "companyPage") == nullptr; });
    EXPECT_EQ(screen->selection().boatId, second);

    // Dismissing the choice opens nothing.
    const qint64 empty = test::addRow(db(), "owner_companies", Row{{"name", "Empty Ltd"}});
    screen->refresh();
    reloaded(screen);
    screen->setCompany(empty);
    settle();
    // An empty answer stands for closing the choice without picking. The count of set-up openings
    // must stay at 2.
    Dialogs::answerNextChoiceForTesting(std::nullopt);
    click(screen, "linkBoatButton");
    EXPECT_EQ(m_setupArguments.size(), 2);
    EXPECT_FALSE(screen->loading());
}

TEST_F(BoatFinancesReportActionsTest, WithoutTheConfigurationRightNoSetUpButtons)
{
    std::unique_ptr<Database> projection = test::taskResult(AccountDatabase::createSharedProjection());
    const qint64 shared = projection->insert("boats",
                                             Row{{"uuid", "s-1"},
                                                 {"name", "Shared"},
                                                 {"created_at", "2024-01-01T10:00:00.000Z"},
                                                 {"updated_at", "2024-01-01T10:00:00.000Z"}});
    // This local hides the fixture's service() for the rest of the test, so the scope below gets
    // the projection's gateway.
    std::unique_ptr<AccountDatabase> service = test::projectionService(*projection);
    // Both passes may read the finances; only the second adds configuration.update, so a
    // difference in the buttons comes from that right.
    for (const bool configure : {false, true}) {
        SCOPED_TRACE(configure);
        auto* host = new QWidget;
        BoatDatabaseScope::place(
            host,
            test::scopeFields(
                test::boatRecord(
                    configure ? R"({"owner":false,"permissions":{"finances.read":true,"configuration.update":true}})"
                              : R"({"owner":false,"permissions":{"finances.read":true}})"),
                service.get()));
        RootNavigator::instance().push(host);
        // Created after the scope was placed on the host, and not pushed, since it is the host's
        // child.
        auto* screen = new BoatFinancesScreen(shared, false, true, std::nullopt, host);
        reloaded(screen);
        EXPECT_EQ(child(screen, "setAnnualTargetButton") != nullptr, configure);
        EXPECT_EQ(child(screen, "enterRegistryDateButton") != nullptr, configure);
        // A report needs no more than the right to read, so its button is there in both passes.
        EXPECT_TRUE(child(screen, "reportButton_charters"));
        RootNavigator::instance().pop();
        settle();
    }
}

TEST_F(BoatFinancesReportActionsTest, DialogsLookRightInBothLanguagesAndThemes)
{
    // Pictures are saved only when this names a folder. Without it the test still checks that each
    // dialog opens.
    const QString shots = qEnvironmentVariable("PELORIN_FINANCE_SHOTS");
    CurrentUser::instance().setSignedIn(CurrentUser::instance().uid(), QStringLiteral("skipper@example.com"));
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        ThemeController::instance().setMode(mode);
        // Read after the mode is set, so that the palette and the style sheet belong to the theme
        // under test.
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet());
        for (const char* language : {"en", "el"}) {
            LanguageController::instance().setLanguage(QLatin1String(language));
            BoatFinancesScreen* screen = open(true);
            const QString name = QStringLiteral("%1_%2").arg(
                QLatin1String(language), mode == ThemeMode::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
            if (!shots.isEmpty())
                RootNavigator::instance().grab().save(
                    QDir(shots).filePath(QStringLiteral("finance_actions_page_%1.png").arg(name)));
            for (const char* button : {"reportButton_charters", "setAnnualTargetButton"}) {
                click(screen, button);
                // The conversion to std::string makes this a comparison of text; two character
                // pointers would be compared by address.
                QWidget* dialog = shown(button == std::string("setAnnualTargetButton") ? "annualTargetDialog"
                                                                                       : "financeReportDialog");
                ASSERT_TRUE(dialog) << button;
                if (!shots.isEmpty())
                    RootNavigator::instance().grab().save(QDir(shots).filePath(
                        QStringLiteral("finance_dialog_%1_%2.png").arg(QLatin1String(button), name)));
                // Closed from outside, without pressing a button of the dialog, so nothing is sent
                // or saved between pictures.
                ModalOverlay::close(dialog);
                settle();
            }
            RootNavigator::instance().pop();
            settle();
        }
    }
}
