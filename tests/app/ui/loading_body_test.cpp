/*
 * Checks that the body made by buildLoadFailureBody() recolours its message at each theme switch
 * while shown, and that its retry button still calls back afterwards. The message's style sheet is
 * searched for the error colour of the theme then current, and in the dark theme the whole page is
 * searched for light colours left over.
 */
#include "app/ui/loading_body.h"

#include "app/ui/app_theme.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <QAbstractButton>
#include <QLabel>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

class LoadingBodyTest : public test::ScreenTest<> { };

} // namespace

// Screens that keep their failure body through a theme switch (the shared boat's error page,
// the maintenance screen, a charter's APA panel) rely on the body restyling itself.
TEST_F(LoadingBodyTest, TheFailureMessageFollowsEveryThemeSwitchWhileItIsShown)
{
    // Starting from Light makes the first switch to Dark a real change.
    test::switchTheme(ThemeMode::Light);
    QWidget page;
    page.resize(640, 480);
    int retries = 0;
    QWidget* body = buildLoadFailureBody(&page, QStringLiteral("Bad state: disk gone"), QStringLiteral("Try again"),
                                         [&] { ++retries; });
    body->resize(page.size());
    page.show();
    auto* message = body->findChild<QLabel*>(QStringLiteral("loadError"));
    ASSERT_TRUE(message);
    const auto colourShown = [message] { return message->styleSheet(); };
    EXPECT_TRUE(colourShown().contains(AppTheme::current().scheme.error.name(QColor::HexArgb)))
        << colourShown().toStdString();

    for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light, ThemeMode::Dark}) {
        test::switchTheme(mode);
        SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
        EXPECT_TRUE(colourShown().contains(AppTheme::current().scheme.error.name(QColor::HexArgb)))
            << colourShown().toStdString();
        if (mode == ThemeMode::Dark) {
            const QStringList left = test::lightColoursShown(&page);
            EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char('\n')));
        }
    }
    // One click after three switches must give one retry, so restyling may neither lose the
    // callback nor connect it twice.
    body->findChild<QAbstractButton*>(QStringLiteral("retryButton"))->click();
    EXPECT_EQ(retries, 1);
}
