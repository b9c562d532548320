/*
 * Checks that an ampersand in a label reaches the user as a character instead of becoming a
 * keyboard shortcut. One test feeds sample texts to buttonText and undoes the escaping with a
 * small model of how Qt draws button text. The other opens the dashboard and the companies screen
 * in English and Greek, scans their buttons and tabs for mnemonics, and compares one label on each
 * as shown. The scan finds labels that skipped the escaping; the comparison finds labels that are
 * missing or altered.
 */
#include "app/companies/company_records.h"
#include "app/companies/my_companies_screen.h"
#include "app/core/language_controller.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/shell/app_routes.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"
#include "app/ui/theme_controller.h"
#include "tests/app/dashboard/dashboard_fixture.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// What a button shows for its text: "&&" is one "&", a lone "&" marks a shortcut and vanishes.
QString shownButtonText(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The increment consumes the second half of a pair, so "&&&&" gives "&&" and "A&&B" gives
        // "A&B". The bounds test has to come first, because a lone "&" may be the last character.
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                shown += text[++i];
            continue;
        }
        shown += text[i];
    }
    return shown;
}

// Every button and tab under root that reads a text as a shortcut mark.
QStringList shortcutMarks(const QWidget* root)
{
    // The object name goes in with the text, so a failed comparison with an empty list prints
    // which control carries the mark.
    QStringList found;
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (!QKeySequence::mnemonic(button->text()).isEmpty())
            found << button->objectName() + QStringLiteral(": ") + button->text();
    for (const QTabBar* tabs : root->findChildren<QTabBar*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (!QKeySequence::mnemonic(tabs->tabText(i)).isEmpty())
                found << tabs->objectName() + QStringLiteral(": ") + tabs->tabText(i);
    return found;
}

QString shownText(const QWidget* root, const QString& name)
{
    // A missing button yields a marker with its name, so the caller's comparison fails readably
    // instead of dereferencing null.
    const auto* button = root->findChild<QAbstractButton*>(name);
    return button ? shownButtonText(button->text()) : QStringLiteral("<missing %1>").arg(name);
}

class ShortcutMarksTest : public test::DashboardFixture { };

} // namespace

TEST(ButtonTextTest, EveryAmpersandIsShownAsWritten)
{
    // The "&&" row expects four ampersands: text that is already doubled is doubled again, so a
    // label must pass through buttonText exactly once.
    const struct {
        const char* written;
        const char* escaped;
    } cases[] = {
        {"Maintenance & Service", "Maintenance && Service"},
        {"Σκάφη & Οχήματα", "Σκάφη && Οχήματα"},
        {"A&B", "A&&B"},
        {"&&", "&&&&"},
        {"&", "&&"},
        {"Save", "Save"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString escaped = buttonText(QString::fromUtf8(c.written));
        EXPECT_EQ(escaped, QString::fromUtf8(c.escaped)) << c.written;
        EXPECT_TRUE(QKeySequence::mnemonic(escaped).isEmpty()) << c.written;
        EXPECT_EQ(shownButtonText(escaped), QString::fromUtf8(c.written)) << c.written;
    }
}

TEST_F(ShortcutMarksTest, SideMenuCardsAndAppBarsKeepTheirAmpersands)
{
    // The company here and the boat below have an ampersand in their names, so a button that shows
    // either one comes under the scan too.
    test::taskResult(CompanyRecords::insert(service(), CompanyTexts{{"name", "Sea & Sun"}, {"tax_id", "123456783"}}));
    const struct {
        const char* language;
        const char* maintenanceGroup;
        const char* companyLinks;
    } cases[] = {
        {"en", "  Maintenance & Service", "Boats & Vehicles"},
        {"el", "  Συντήρηση & Service", "Σκάφη & Οχήματα"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromLatin1(c.language);
        LanguageController::instance().setLanguage(language);
        auto* dashboard = new DashboardScreen(m_boatId, QStringLiteral("Sun & Sea"), language);
        RootNavigator::instance().setRoot(dashboard);
        RootNavigator::instance().show();
        // The scan also returns an empty list for a screen that has no controls yet, so the test
        // must not go on until loading has ended and an overview is present.
        ASSERT_TRUE(test::waitUntil([&] { return !dashboard->model().loading() && dashboard->model().overview(); }));
        // Every group and tile of the side menu, the cards and the app bar.
        openSideMenuExpanded(dashboard);
        EXPECT_EQ(shortcutMarks(dashboard), QStringList());
        EXPECT_EQ(shownText(dashboard, QStringLiteral("groupHeader_maintenanceService")),
                  QString::fromUtf8(c.maintenanceGroup));

        auto* companies = new MyCompaniesScreen;
        RootNavigator::instance().push(companies);
        ASSERT_TRUE(
            test::waitUntil([&] { return companies->findChild<QWidget*>(QStringLiteral("companyLinksButton")); }));
        settle();
        EXPECT_EQ(shortcutMarks(companies), QStringList());
        EXPECT_EQ(shownText(companies, QStringLiteral("companyLinksButton")), QString::fromUtf8(c.companyLinks));
        freshNavigator();
        settle();
    }
}
