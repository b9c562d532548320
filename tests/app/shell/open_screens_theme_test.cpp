/*
 * Opens five screens in the light theme, switches to dark while each is still open, and checks
 * that no light colours remain and that typed text survives. A table gives each screen a function
 * that builds it and one that says when it is ready, and a single loop takes every entry through
 * the same steps in English and Greek. The fixture signs in three accounts first, ending with the
 * administrator, because the accounts screen counts as ready only when it lists three users.
 */
#include "app/account/admin_accounts_screen.h"
#include "app/boats/expiry_notification_service.h"
#include "app/companies/company_expense_payment_form.h"
#include "app/core/language_controller.h"
#include "app/core/platform_channels.h"
#include "app/dashboard/notification_inbox.h"
#include "app/dashboard/notification_settings_body.h"
#include "app/dashboard/notification_settings_screen.h"
#include "app/shell/welcome_screen.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/boats/fake_local_notifications.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <functional>

using namespace pelorin;

namespace {

// An administrator signed in with two more accounts, so that every screen here has its cards.
class OpenScreensThemeTest : public test::ScreenTest<test::CloudFixture> {
protected:
    cloud::StandinSettings standinSettings() const override
    {
        cloud::StandinSettings settings;
        // Has to match the address that SetUp signs in last.
        settings.adminEmails = {QStringLiteral("admin@example.com")};
        return settings;
    }
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The order matters: the administrator comes last and is therefore the one signed in when
        // the screens open.
        for (const char* email : {"bob@example.com", "carol@example.com", "admin@example.com"}) {
            signIn(QString::fromLatin1(email));
            // Moves the fixture's clock on, so that no two sign-ins fall on the same moment.
            time().advance(std::chrono::seconds(1));
        }
        // The reminder switches read the device's notifications once the accounts exist.
        ExpiryNotificationService::resetForTesting();
        PlatformChannels::instance().attach(&notifications);
    }
    void TearDown() override
    {
        // Screens are closed and deleted before the channel is detached and the service reset, so
        // none is left open on top of them.
        closeScreens();
        test::runDeferredDeletes();
        PlatformChannels::instance().attach(nullptr);
        ExpiryNotificationService::resetForTesting();
        ScreenTest::TearDown();
    }

    test::FakeLocalNotifications notifications;
};

} // namespace

TEST_F(OpenScreensThemeTest, EachScreenRepaintsInTheNewThemeWhileOpenAndKeepsWhatWasTyped)
{
    // The casts in the ready functions hold because the loop passes each one only the widget built
    // by the same entry. A new entry must keep its two functions in step.
    const struct {
        const char* name;
        std::function<QWidget*(const QString& language)> make;
        std::function<bool(QWidget*)> ready;
    } cases[] = {
        {"notification_settings", [](const QString& language) { return new NotificationSettingsScreen(true, language); },
         [](QWidget* screen) { return !static_cast<NotificationSettingsScreen*>(screen)->settingsBody()->isLoading(); }},
        {"notification_centre",
         [](const QString& language) {
             // Chooses the crew category before the page is shown, so that is the view the theme
             // switch is tried on.
             auto* centre = new NotificationSettingsScreen(false, language);
             centre->inbox()->select(NotificationInbox::Category::Crew);
             return centre;
         },
         [](QWidget*) { return true; }},
        {"admin_accounts", [](const QString&) { return new AdminAccountsScreen; },
         [](QWidget* screen) { return static_cast<AdminAccountsScreen*>(screen)->users().size() == 3; }},
        {"welcome", [](const QString&) { return new WelcomeScreen; }, [](QWidget*) { return true; }},
        {"company_payment_form",
         [](const QString& language) { return new CompanyExpensePaymentForm(language, QStringLiteral("expense-1"), 50000); },
         [](QWidget*) { return true; }},
    };
    for (const auto& each : cases) {
        for (const char* language : {"en", "el"}) {
            SCOPED_TRACE(std::string(each.name) + " " + language);
            LanguageController::instance().setLanguage(QLatin1String(language));
            // The light theme is set before the screen is built; otherwise the dark theme from the
            // pass before would still be on and the later switch would change nothing.
            test::switchTheme(ThemeMode::Light);
            auto& navigator = RootNavigator::instance();
            navigator.resize(1280, 720);
            QWidget* screen = each.make(QLatin1String(language));
            navigator.setRoot(screen);
            navigator.show();
            // Stops the test on a timeout, since a screen that is still loading could pass the
            // colour check with little on it.
            ASSERT_TRUE(test::waitUntil([&] { return each.ready(screen); }));
            // Not every screen needs a text field. The answer is kept from before the switch, so a
            // field that disappears in it is reported as a failure and not passed over.
            const bool typed = screen->findChild<QLineEdit*>() != nullptr;
            if (typed)
                screen->findChild<QLineEdit*>()->setText(QStringLiteral("car"));
            test::runDeferredDeletes();

            test::switchTheme(ThemeMode::Dark);
            // A screen may build its fields again in the new colours: ask for the field anew.
            test::runDeferredDeletes();
            // Returns the light colours still found on the screen; the failure message prints them
            // one to a line.
            const QStringList left = test::lightColoursShown(screen);
            EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char('\n')));
            if (typed) {
                auto* field = screen->findChild<QLineEdit*>();
                ASSERT_NE(field, nullptr);
                EXPECT_EQ(field->text(), QStringLiteral("car"));
            }
            test::saveThemeShot(
                &navigator, QStringLiteral("%1_%2_switched").arg(QLatin1String(each.name), QLatin1String(language)));
            // Takes the dark screen away before the next pass goes back to light.
            RootNavigator::resetForTesting();
            test::runDeferredDeletes();
        }
    }
}
