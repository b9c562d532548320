/*
 * Checks the colour a label writes into its style sheet across theme switches. A label styled with
 * a member of the colour scheme looks its colour up again at each switch, while one given a plain
 * colour keeps it; a later styling replaces the earlier one.
 */
#include "app/ui/plain_label.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/support/screen_test.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

QString sheetColour(const QColor& colour)
{
    // HexArgb includes the alpha, so opaque magenta reads "color: #ffff00ff;".
    return QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb));
}

class PlainLabelTest : public test::ScreenTest<> { };

} // namespace

TEST_F(PlainLabelTest, ASchemeColourFollowsEveryThemeSwitchUntilAFixedColourReplacesIt)
{
    test::switchTheme(ThemeMode::Light);
    QWidget parent;
    QLabel* label = plainLabel(QStringLiteral("Boats: 1"), 14, 600, &ColorScheme::onSurface, &parent);
    const QColor light = AppTheme::current().scheme.onSurface;
    EXPECT_TRUE(label->styleSheet().contains(sheetColour(light)));
    EXPECT_EQ(label->font().pixelSize(), 14);

    test::switchTheme(ThemeMode::Dark);
    const QColor dark = AppTheme::current().scheme.onSurface;
    // If both themes had the same colour, the next check would pass without any restyling.
    ASSERT_NE(dark, light);
    EXPECT_TRUE(label->styleSheet().contains(sheetColour(dark))) << label->styleSheet().toStdString();

    // Restyled in another role: one colour follows, not both.
    styleLabel(label, 13, 400, &ColorScheme::error);
    test::switchTheme(ThemeMode::Light);
    EXPECT_TRUE(label->styleSheet().contains(sheetColour(AppTheme::current().scheme.error)));
    EXPECT_EQ(label->font().pixelSize(), 13);

    // A fixed colour is kept through the next switch.
    styleLabel(label, 13, 400, QColor(Qt::magenta));
    // The switch would bring the dark scheme's error colour back if the label still followed its
    // former role.
    test::switchTheme(ThemeMode::Dark);
    EXPECT_TRUE(label->styleSheet().contains(sheetColour(QColor(Qt::magenta))));
}
