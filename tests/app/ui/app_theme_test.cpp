/*
 * Checks the light and dark themes as plain values, without showing a widget. Listed roles are
 * compared with exact colours, while derived roles are judged by contrast, lightness and hue, so
 * they may change as long as they stay readable and in order. The last test looks at what the dark
 * theme hands on to Qt, its palette and style sheet.
 */
#include "app/ui/app_theme.h"
#include "tests/support/test_environment.h"

#include <cmath>

using namespace pelorin;

namespace {

// WCAG relative luminance and contrast ratio.
double luminance(const QColor& c)
{
    // Undoes the sRGB curve for one channel: values up to 0.03928 are divided, higher ones use the
    // power formula. Black gives 0 and white 1, and since the three weights below add up to 1,
    // luminance stays in that range.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    // The lighter colour goes on top, so the order of arguments does not matter. White on black
    // gives 1.05 / 0.05 = 21, equal colours give 1, and the added 0.05 keeps the divisor above
    // zero.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Packs the colour as 0xAARRGGBB, the form used in the table, so a difference in alpha counts as
// well.
QRgb rgba(const QColor& c)
{
    return c.rgba();
}

} // namespace

TEST(AppThemeTest, TheListedRolesHaveTheirExactColours)
{
    const AppTheme l = AppTheme::light();
    const AppTheme d = AppTheme::dark();
    // Optional colours fall back to transparent, which is 0 and matches no expected value here, so
    // an unset colour fails the comparison instead of stopping the test.
    const struct {
        const char* role;
        QColor actual;
        QRgb expected;
    } cases[] = {
        {"light primary", l.scheme.primary, 0xFF0A2540},
        {"light onPrimary", l.scheme.onPrimary, 0xFFFFFFFF},
        {"light secondary", l.scheme.secondary, 0xFF0E7C7B},
        {"light tertiary", l.scheme.tertiary, 0xFF4DD0E1},
        {"light error", l.scheme.error, 0xFFE53935},
        {"light surface", l.scheme.surface, 0xFFFFFFFF},
        {"light onSurface", l.scheme.onSurface, 0xFF0A2540},
        {"light highest", l.scheme.surfaceContainerHighest, 0xFFEEF3F8},
        {"light outlineVariant", l.scheme.outlineVariant, 0xFFE4EAF0},
        {"light page", l.pageBackground, 0xFFF7F9FC},
        {"light filled", l.filledButton.background, 0xFF0E7C7B},
        {"light body small", l.text.bodySmall.color, 0xFF6B7B8C},
        {"dark primary", d.scheme.primary, 0xFF38C8F4},
        {"dark onPrimary", d.scheme.onPrimary, 0xFF081421},
        {"dark secondary", d.scheme.secondary, 0xFF34D399},
        {"dark onError", d.scheme.onError, 0xFF081421},
        {"dark surface", d.scheme.surface, 0xFF12283B},
        {"dark onSurfaceVariant", d.scheme.onSurfaceVariant, 0xFFA5BACB},
        {"dark lowest", d.scheme.surfaceContainerLowest, 0xFF081421},
        {"dark high", d.scheme.surfaceContainerHigh, 0xFF1B354B},
        {"dark outline", d.scheme.outline, 0xFF355065},
        {"dark page", d.pageBackground, 0xFF081421},
        {"dark card border", d.card.border.value_or(Qt::transparent), 0xFF355065},
        {"dark icons", d.iconColor.value_or(Qt::transparent), 0xFF38C8F4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rgba(c.actual), c.expected) << c.role << " is " << c.actual.name(QColor::HexArgb).toStdString();
    EXPECT_EQ(l.appBar.titleWeight, 600);
    EXPECT_EQ(d.appBar.titleWeight, 700);
    EXPECT_EQ(d.card.radius, 18);
    // Only the dark theme sets an icon colour; the light one must leave it empty rather than hold
    // a default.
    EXPECT_FALSE(l.iconColor.has_value());
}

// The derived roles must still make a usable scheme: each "on" colour readable on its
// container, and the light containers stepping from lightest to darkest.
TEST(AppThemeTest, DerivedRolesAreReadableAndOrdered)
{
    for (const AppTheme& t : {AppTheme::light(), AppTheme::dark()}) {
        SCOPED_TRACE(t.isDark ? "dark" : "light");
        const ColorScheme& s = t.scheme;
        // 4.5 is the WCAG minimum for normal text. The plain error pair below is held to 3.0, the
        // limit for large text.
        EXPECT_GE(contrast(s.primaryContainer, s.onPrimaryContainer), 4.5);
        EXPECT_GE(contrast(s.secondaryContainer, s.onSecondaryContainer), 4.5);
        EXPECT_GE(contrast(s.errorContainer, s.onErrorContainer), 4.5);
        EXPECT_GE(contrast(s.error, s.onError), 3.0);
        EXPECT_GE(contrast(s.surface, s.onSurfaceVariant), 4.5);
        EXPECT_GE(contrast(s.inverseSurface, s.onInverseSurface), 4.5);
    }
    // The comparisons are strict, so two equal neighbours fail. Only the light scheme is checked
    // for this order.
    const ColorScheme l = AppTheme::light().scheme;
    EXPECT_GT(l.surfaceContainerLowest.lightnessF(), l.surfaceContainerLow.lightnessF());
    EXPECT_GT(l.surfaceContainerLow.lightnessF(), l.surfaceContainer.lightnessF());
    EXPECT_GT(l.surfaceContainer.lightnessF(), l.surfaceContainerHigh.lightnessF());
    // The derived roles keep the seed's hue.
    EXPECT_NEAR(l.primaryContainer.hslHueF(), QColor(0xFF0A2540).hslHueF(), 0.01);
}

TEST(AppThemeTest, PaletteCarriesThePageAndTextColours)
{
    const AppTheme d = AppTheme::dark();
    const QPalette p = d.palette();
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Window).rgba(), 0xFF081421u);
    EXPECT_EQ(p.color(QPalette::Active, QPalette::WindowText).rgba(), 0xFFF1F7FCu);
    EXPECT_EQ(p.color(QPalette::Active, QPalette::PlaceholderText).rgba(), 0xFFA5BACBu);
    // Disabled text must be less than half opaque, which makes it look faded on whatever lies
    // behind it.
    EXPECT_LT(p.color(QPalette::Disabled, QPalette::Text).alphaF(), 0.5);
    const QString css = d.styleSheet();
    // The dark primary colour has to reach the style sheet. The search is case-sensitive, so the
    // colour must be written in lower-case hex.
    EXPECT_TRUE(css.contains(QStringLiteral("#38c8f4"))) << css.toStdString();
    EXPECT_TRUE(css.contains(QStringLiteral("padding: 15px 24px")));
}
