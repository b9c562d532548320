#include "app/ui/colour_contrast.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"

#include <QTest>
#include <QToolButton>

using namespace pelorin;

namespace {

class NauticalAppBarTest : public test::UiTest {
protected:
    void TearDown() override { UiTest::TearDown(); }
};

// The colour the bar shows beside a button's sign: near the button's left edge, half way down.
QColor appBarButtonGround(NauticalAppBar* bar, QToolButton* button)
{
    const QImage shown = bar->grab().toImage();
    const QPoint at = button->mapTo(bar, QPoint(4, button->height() / 2)) * shown.devicePixelRatio();
    return shown.pixelColor(at);
}

} // namespace

TEST_F(NauticalAppBarTest, AnAutoRaisedActionUnderThePointerKeepsItsWhiteSignReadable)
{
    QWidget page;
    page.resize(480, 200);
    auto* bar = new NauticalAppBar(&page);
    bar->setTitle(QStringLiteral("Insurance Policy"));
    bar->resize(480, NauticalAppBar::kHeight);
    auto* refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setIcon(nauticalIcon(NauticalIcon::Refresh, 24, Qt::white));
    refresh->setIconSize(QSize(24, 24));
    refresh->setAutoRaise(true);
    bar->addAction(refresh);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Both themes, the second switched to while the bar is open.
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        test::switchTheme(mode);
        const char* theme = mode == ThemeMode::Dark ? "dark" : "light";
        // Under the pointer or not, as the application marks it; whichever place the test
        // pointer was left at by earlier cases.
        refresh->setAttribute(Qt::WA_UnderMouse, false);
        const QColor resting = appBarButtonGround(bar, refresh);
        refresh->setAttribute(Qt::WA_UnderMouse, true);
        const QColor hovered = appBarButtonGround(bar, refresh);
        test::saveThemeShot(bar, QStringLiteral("app_bar_hover_%1").arg(QLatin1String(theme)));
        // The pointer shows, and the white sign stands out from what it shows.
        EXPECT_NE(hovered, resting) << theme;
        EXPECT_GE(contrastRatio(hovered, Qt::white), 3.0) << theme << " " << hovered.name().toStdString();
    }
}
