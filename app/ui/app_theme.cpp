/*
 * Builds the light and dark themes and turns them into what Qt widgets take. deriveColorScheme
 * fills every colour role from a seed, then light and dark overwrite chosen roles with fixed
 * colours and add the measures of bars, cards, buttons and inputs. current picks one of the two by
 * asking ThemeController; palette and styleSheet translate the finished value into a QPalette and
 * style rules. A theme is a plain value and does not follow a later switch.
 */
#include "app/ui/app_theme.h"

#include "app/ui/theme_controller.h"

#include <algorithm>
#include <cmath>

namespace pelorin {

namespace {

QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

const QColor kWhite = argb(0xFFFFFFFF);

// One tonal palette: a hue and a saturation; tone 0 is black, 100 white.
struct ThemeTonalPalette {
    // Both fields are fractions from 0 to 1, as fromHslF takes them, so a hue of 25° is stored as
    // 25 / 360.
    float hue;
    float saturation;
    QColor tone(int t) const { return QColor::fromHslF(hue, saturation, t / 100.0f); }
};

// Writes an opaque colour as #rrggbb and any other with its alpha as a whole number from 0 to 255,
// so Qt::transparent becomes rgba(0, 0, 0, 0). The short form would lose the alpha.
QString themeCss(const QColor& c)
{
    return c.alpha() == 255
        ? c.name(QColor::HexRgb)
        : QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QColor themeWithAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

} // namespace

// Material 3 takes every role as a tone (0 black … 100 white) of one of five palettes made
// from the seed. Qt has no HCT colour space, so here tone T is HSL lightness T/100, and the
// palettes keep the seed's hue: primary at the seed's saturation, secondary at a third of it,
// tertiary turned by 60° at half of it, neutral at 4 % and neutral variant at 8 %; error is a
// fixed red (hue 25°, 75 %). Which tone each role takes is Material 3's baseline table.
ColorScheme deriveColorScheme(const QColor& seed, bool dark)
{
    // hslHueF is negative for greys, which have no hue; they take hue 0. Their saturation is 0, so
    // primary, secondary and tertiary stay grey, while the neutral palettes get their fixed trace
    // of red.
    const float hue = seed.hslHueF() < 0 ? 0.0f : seed.hslHueF();
    const float sat = seed.hslSaturationF();
    const ThemeTonalPalette p{hue, sat};
    const ThemeTonalPalette s{hue, sat / 3};
    // The remainder keeps the turned hue below 1: a hue of 0.9 goes to about 1.067 and wraps to
    // 0.067.
    const ThemeTonalPalette t{static_cast<float>(std::fmod(hue + 60.0 / 360.0, 1.0)), sat / 2};
    const ThemeTonalPalette n{hue, 0.04f};
    const ThemeTonalPalette nv{hue, 0.08f};
    const ThemeTonalPalette e{25.0f / 360.0f, 0.75f};

    ColorScheme c;
    // Each role and its on-colour sit far apart on the tone scale: primary is 40 under 100 here
    // and 80 under 20 in the dark branch. inversePrimary takes the other mode's primary tone, 80
    // here and 40 below, because inverseSurface is dark in the light scheme and light in the dark
    // one.
    if (!dark) {
        c.primary = p.tone(40);
        c.onPrimary = p.tone(100);
        c.primaryContainer = p.tone(90);
        c.onPrimaryContainer = p.tone(10);
        c.secondary = s.tone(40);
        c.onSecondary = s.tone(100);
        c.secondaryContainer = s.tone(90);
        c.onSecondaryContainer = s.tone(10);
        c.tertiary = t.tone(40);
        c.onTertiary = t.tone(100);
        c.tertiaryContainer = t.tone(90);
        c.onTertiaryContainer = t.tone(10);
        c.error = e.tone(40);
        c.onError = e.tone(100);
        c.errorContainer = e.tone(90);
        c.onErrorContainer = e.tone(10);
        c.surface = n.tone(98);
        c.onSurface = n.tone(10);
        c.surfaceVariant = nv.tone(90);
        c.onSurfaceVariant = nv.tone(30);
        c.surfaceContainerLowest = n.tone(100);
        c.surfaceContainerLow = n.tone(96);
        c.surfaceContainer = n.tone(94);
        c.surfaceContainerHigh = n.tone(92);
        c.surfaceContainerHighest = n.tone(90);
        c.outline = nv.tone(50);
        c.outlineVariant = nv.tone(80);
        c.inverseSurface = n.tone(20);
        c.onInverseSurface = n.tone(95);
        c.inversePrimary = p.tone(80);
    } else {
        c.primary = p.tone(80);
        c.onPrimary = p.tone(20);
        c.primaryContainer = p.tone(30);
        c.onPrimaryContainer = p.tone(90);
        c.secondary = s.tone(80);
        c.onSecondary = s.tone(20);
        c.secondaryContainer = s.tone(30);
        c.onSecondaryContainer = s.tone(90);
        c.tertiary = t.tone(80);
        c.onTertiary = t.tone(20);
        c.tertiaryContainer = t.tone(30);
        c.onTertiaryContainer = t.tone(90);
        c.error = e.tone(80);
        c.onError = e.tone(20);
        c.errorContainer = e.tone(30);
        c.onErrorContainer = e.tone(90);
        c.surface = n.tone(6);
        c.onSurface = n.tone(90);
        c.surfaceVariant = nv.tone(30);
        c.onSurfaceVariant = nv.tone(80);
        c.surfaceContainerLowest = n.tone(4);
        c.surfaceContainerLow = n.tone(10);
        c.surfaceContainer = n.tone(12);
        c.surfaceContainerHigh = n.tone(17);
        c.surfaceContainerHighest = n.tone(22);
        c.outline = nv.tone(60);
        c.outlineVariant = nv.tone(30);
        c.inverseSurface = n.tone(90);
        c.onInverseSurface = n.tone(20);
        c.inversePrimary = p.tone(40);
    }
    // Tone 0 is black whatever the hue, so both modes share these.
    c.shadow = n.tone(0);
    c.scrim = n.tone(0);
    return c;
}

AppTheme AppTheme::light()
{
    AppTheme t;
    t.isDark = false;
    t.seed = argb(0xFF0A2540);
    // c refers to t.scheme, so the lines below write into the theme itself. The derived scheme has
    // to come first, as it replaces every role; roles not named afterwards, such as
    // primaryContainer and onTertiary, keep their derived tones.
    ColorScheme& c = t.scheme;
    c = deriveColorScheme(t.seed, false);
    c.primary = argb(0xFF0A2540);
    c.onPrimary = kWhite;
    c.secondary = argb(0xFF0E7C7B);
    c.onSecondary = kWhite;
    c.tertiary = argb(0xFF4DD0E1);
    c.error = argb(0xFFE53935);
    c.surface = kWhite;
    c.onSurface = argb(0xFF0A2540);
    c.surfaceContainerHighest = argb(0xFFEEF3F8);
    c.outlineVariant = argb(0xFFE4EAF0);

    t.pageBackground = argb(0xFFF7F9FC);
    // These braces fill the structs by position, so reordering fields in the header can move
    // values without a compile error. Here the bar gets background, foreground, title colour,
    // elevation 0, no centring, size 20 and weight 600.
    t.appBar = {argb(0xFF0A2540), kWhite, kWhite, 0, false, 20, 600};
    t.card = {kWhite, 0, 16, std::nullopt, 0};
    t.filledButton = {argb(0xFF0E7C7B), kWhite, std::nullopt, 0, 24, 14, 12, 15, 600};
    // Padding is given horizontal before vertical, 20 and 12, and the text size of 0 makes
    // styleSheet leave out font-size.
    t.outlinedButton = {Qt::transparent, argb(0xFF0E7C7B), argb(0xFF0E7C7B), 1, 20, 12, 12, 0, 500};
    t.input = {argb(0xFFEEF3F8), std::nullopt, argb(0xFFE4EAF0), 1, 12, argb(0xFF0E7C7B), 2};
    t.divider = {argb(0xFFE4EAF0), 1};
    t.iconColor = std::nullopt;
    const QColor ink = argb(0xFF0A2540);
    t.text = {{ink, 700}, {ink, 600}, {ink, 600}, {ink, 400}, {ink, 400}, {argb(0xFF6B7B8C), 400}};
    return t;
}

AppTheme AppTheme::dark()
{
    AppTheme t;
    t.isDark = true;
    t.seed = argb(0xFF38C8F4);
    const QColor night = argb(0xFF081421);
    const QColor ink = argb(0xFFF1F7FC);
    const QColor muted = argb(0xFFA5BACB);
    const QColor line = argb(0xFF355065);
    ColorScheme& c = t.scheme;
    // The overrides follow the derivation as in light. Dark also fixes the muted text, both
    // outlines and all five surface containers, so fewer neutrals depend on the seed.
    c = deriveColorScheme(t.seed, true);
    c.primary = argb(0xFF38C8F4);
    c.onPrimary = night;
    c.secondary = argb(0xFF34D399);
    c.onSecondary = night;
    c.tertiary = argb(0xFF7DD3FC);
    c.error = argb(0xFFFB7185);
    c.onError = night;
    c.surface = argb(0xFF12283B);
    c.onSurface = ink;
    c.onSurfaceVariant = muted;
    c.surfaceContainerLowest = night;
    c.surfaceContainerLow = argb(0xFF12283B);
    c.surfaceContainer = argb(0xFF12283B);
    c.surfaceContainerHigh = argb(0xFF1B354B);
    c.surfaceContainerHighest = argb(0xFF1B354B);
    c.outline = line;
    c.outlineVariant = line;

    t.pageBackground = night;
    t.appBar = {night, ink, ink, 0, false, 20, 700};
    t.card = {argb(0xFF12283B), 0, 18, line, 0.7};
    t.filledButton = {argb(0xFF38C8F4), night, std::nullopt, 0, 24, 15, 12, 15, 700};
    t.outlinedButton = {Qt::transparent, argb(0xFF38C8F4), line, 1, 20, 13, 12, 0, 500};
    t.input = {argb(0xFF1B354B), muted, line, 1, 12, argb(0xFF38C8F4), 2};
    t.divider = {line, 0.7};
    t.iconColor = argb(0xFF38C8F4);
    t.text = {{ink, 700}, {ink, 700}, {ink, 600}, {ink, 400}, {ink, 400}, {muted, 400}};
    return t;
}

AppTheme AppTheme::current()
{
    // The controller is asked on each call, so code that should follow a switch must call again,
    // as ActionBar does when it shows a message and when it paints.
    return ThemeController::instance().isDark() ? dark() : light();
}

QPalette AppTheme::palette() const
{
    const ColorScheme& c = scheme;
    QPalette pal;
    // Dark sets a label colour; light leaves it empty and falls back to onSurfaceVariant.
    const QColor placeholder = input.labelColor.value_or(c.onSurfaceVariant);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        // The disabled group keeps the same backgrounds; it differs in window, field, placeholder
        // and button text, which fade to 38 % opacity.
        const auto fg = [off](const QColor& color) { return off ? themeWithAlpha(color, 0.38) : color; };
        pal.setColor(group, QPalette::Window, pageBackground);
        pal.setColor(group, QPalette::WindowText, fg(text.bodyMedium.color));
        pal.setColor(group, QPalette::Base, c.surface);
        pal.setColor(group, QPalette::AlternateBase, c.surfaceContainerLow);
        pal.setColor(group, QPalette::Text, fg(c.onSurface));
        pal.setColor(group, QPalette::PlaceholderText, fg(placeholder));
        pal.setColor(group, QPalette::Button, c.surfaceContainerHigh);
        pal.setColor(group, QPalette::ButtonText, fg(c.onSurface));
        pal.setColor(group, QPalette::BrightText, c.error);
        // In the light theme primary is the same navy as onSurface, so a link in it would look
        // like ordinary text; the teal secondary is used there instead.
        pal.setColor(group, QPalette::Highlight, isDark ? c.primary : c.secondary);
        pal.setColor(group, QPalette::HighlightedText, isDark ? c.onPrimary : c.onSecondary);
        pal.setColor(group, QPalette::Link, isDark ? c.primary : c.secondary);
        pal.setColor(group, QPalette::LinkVisited, isDark ? c.tertiary : c.primary);
        pal.setColor(group, QPalette::ToolTipBase, c.inverseSurface);
        pal.setColor(group, QPalette::ToolTipText, c.onInverseSurface);
        pal.setColor(group, QPalette::Light, c.surfaceContainerLowest);
        pal.setColor(group, QPalette::Midlight, c.outlineVariant);
        pal.setColor(group, QPalette::Mid, c.outline);
        pal.setColor(group, QPalette::Dark, c.outline.darker(130));
        pal.setColor(group, QPalette::Shadow, c.shadow);
    }
    return pal;
}

QString AppTheme::styleSheet() const
{
    const auto button = [](const Button& b) {
        // arg() fills the lowest marker left, so the chained calls must keep the marker order. CSS
        // padding is vertical first, the reverse of the struct: the light filled button yields
        // border-radius 12px and padding 14px 24px.
        QString rule = QStringLiteral("background-color: %1; color: %2; border-radius: %3px; padding: %4px %5px; ")
                           .arg(themeCss(b.background), themeCss(b.foreground))
                           .arg(b.radius)
                           .arg(b.paddingV)
                           .arg(b.paddingH);
        rule += b.border ? QStringLiteral("border: %1px solid %2; ").arg(b.borderWidth).arg(themeCss(*b.border))
                         : QStringLiteral("border: none; ");
        if (b.textSize > 0)
            rule += QStringLiteral("font-size: %1px; ").arg(b.textSize);
        rule += QStringLiteral("font-weight: %1;").arg(b.textWeight);
        return rule;
    };
    const QColor disabledBg = themeWithAlpha(scheme.onSurface, 0.12);
    const QColor disabledFg = themeWithAlpha(scheme.onSurface, 0.38);
    const QString inputs = QStringLiteral(
        "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit");
    QString css;
    css += QStringLiteral("QPushButton { %1 }\n").arg(button(filledButton));
    css += QStringLiteral("QPushButton:disabled { background-color: %1; color: %2; }\n")
               .arg(themeCss(disabledBg), themeCss(disabledFg));
    // This selector weighs as much as QPushButton:disabled and comes later, so its colours win on
    // a disabled outlined button too. The outlined :disabled rule further down overrides them and
    // leaves the border as it is.
    css += QStringLiteral("QPushButton[outlined=\"true\"] { %1 }\n").arg(button(outlinedButton));
    // Flat buttons are text buttons and list rows: no fill of their own, a light tint on hover.
    css += QStringLiteral("QPushButton:flat { background-color: transparent; color: %1; border: none; }\n"
                          "QPushButton:flat:hover { background-color: %2; }\n"
                          "QPushButton:flat:disabled { background-color: transparent; color: %3; }\n")
               .arg(themeCss(scheme.primary), themeCss(themeWithAlpha(scheme.primary, 0.08)), themeCss(disabledFg));
    css += QStringLiteral("QPushButton[outlined=\"true\"]:disabled { background-color: transparent; color: %1; }\n")
               .arg(themeCss(disabledFg));
    css += QStringLiteral(
               "%1 { background-color: %2; color: %3; border: %4px solid %5; border-radius: %6px; padding: 8px 12px; }\n")
               .arg(inputs, themeCss(input.fill), themeCss(scheme.onSurface))
               .arg(input.outlineWidth)
               .arg(themeCss(input.outline))
               .arg(input.radius);
    // A pseudo-state belongs only to the selector it follows, so the list is written out here.
    // Appending :focus to inputs would restrict just QDateEdit and give the other fields the
    // focused border all the time.
    css += QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus, "
                          "QDoubleSpinBox:focus, QDateEdit:focus { border: %1px solid %2; }\n")
               .arg(input.focusedWidth)
               .arg(themeCss(input.focusedOutline));
    css += QStringLiteral("QFrame[card=\"true\"] { background-color: %1; border-radius: %2px; border: %3; }\n")
               .arg(themeCss(card.color))
               .arg(card.radius)
               .arg(card.border ? QStringLiteral("%1px solid %2").arg(card.borderWidth).arg(themeCss(*card.border))
                                : QStringLiteral("none"));
    // A divider is at least 1 pixel high, so dark's 0.7 becomes 1 and light's 1 stays. The one
    // value fills both %2 markers, which fixes the height.
    css += QStringLiteral(
               "QFrame[divider=\"true\"] { background-color: %1; border: none; min-height: %2px; max-height: %2px; }\n")
               .arg(themeCss(divider.color))
               .arg(std::max<qreal>(1, divider.thickness));
    return css;
}

} // namespace pelorin
