/*
 * Builds style sheet text from the theme's colour scheme by filling numbered markers in fixed rule
 * patterns. The control rules are gathered into one string, group by group, and include the scroll
 * bar rules, which can also be had alone. Opaque colours go in as hex names and tints as rgba()
 * values. Nothing is applied to a widget here, and the text holds the colours of the theme passed
 * in, so another theme needs a new string.
 */
#include "app/ui/control_style.h"

#include "app/ui/app_theme.h"
#include "app/ui/chevron_image.h"

namespace pelorin {

namespace {

// Writes a colour for a style sheet with the given opacity from 0 to 1, ignoring the colour's own
// alpha: black at 0.45 becomes rgba(0, 0, 0, 0.45). The plain %4 marker formats the number with a
// decimal point in any locale; a decimal comma would split it into two values.
QString controlRgba(const QColor& colour, qreal alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

} // namespace

QString scrollBarStyleSheet(const AppTheme& theme)
{
    const ColorScheme& c = theme.scheme;
    const QString handle = controlRgba(c.onSurfaceVariant, 0.45);
    const QString handleHover = controlRgba(c.onSurfaceVariant, 0.7);
    // Both orientations share the marker %1, since arg() replaces every occurrence of a marker.
    // The minimum lengths keep the handle large enough to grab when the content is very long.
    return QStringLiteral(
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }\n"
               "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }\n"
               "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px; }\n"
               "QScrollBar::handle:horizontal { background: %1; border-radius: 3px; min-width: 32px; }\n"
               "QScrollBar::handle:hover { background: %2; }\n"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }\n"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
        .arg(handle, handleHover);
}

QString controlStyleSheet(const AppTheme& theme)
{
    const ColorScheme& c = theme.scheme;
    const QString surface = c.surface.name();
    const QString ink = c.onSurface.name();
    const QString primary = c.primary.name();
    const QString onPrimary = c.onPrimary.name();
    const QString line = c.outlineVariant.name();
    // One faint tint serves the hovered and selected rows of lists and menus and the hovered
    // steppers. At 0.14 the surface still shows through, so text over it keeps its normal ink.
    const QString hover = controlRgba(c.primary, 0.14);
    QString css;
    // Choice boxes: a clear drop-down area with the theme's chevron (an area left to the stock
    // style draws a square raised button), and a list of padded rows on a themed card.
    css += QStringLiteral(
        "QComboBox { padding-right: 28px; }\n"
        "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 28px;"
        " border: none; background: transparent; }\n");
    // The arrow can only be given to a style sheet as an image url, so each chevron comes as a
    // file path, one for the normal colour and one faded for disabled boxes.
    const QString chevron = chevronImageFile(c.onSurfaceVariant);
    QColor fadedInk = c.onSurfaceVariant;
    fadedInk.setAlphaF(0.38f);
    const QString faded = chevronImageFile(fadedInk);
    // With no image file the rule is left out, rather than written with an empty url.
    if (!chevron.isEmpty())
        css += QStringLiteral("QComboBox::down-arrow { image: url(\"%1\"); width: 12px; height: 12px; }\n")
                   .arg(chevron);
    // Only the image changes here; a disabled arrow also matches the rule above and takes its 12
    // px size from there.
    if (!faded.isEmpty())
        css += QStringLiteral("QComboBox::down-arrow:disabled { image: url(\"%1\"); }\n").arg(faded);
    // The four values fill %1 to %4 in order: card, text, border, tint. Naming %2 again for
    // selected text keeps the ink from switching to a highlight colour. The menu rules below take
    // the same four in the same order.
    css += QStringLiteral(
               "QComboBox QAbstractItemView { background-color: %1; color: %2; border: 1px solid %3;"
               " border-radius: 8px; padding: 4px; outline: none; selection-background-color: %4; selection-color: %2; }\n"
               "QComboBox QAbstractItemView::item { min-height: 30px; padding: 0 8px; border-radius: 6px; }\n"
               "QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover {"
               " background-color: %4; color: %2; }\n")
               .arg(surface, ink, line, hover);
    css += QStringLiteral(
               "QMenu { background-color: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 4px; }\n"
               "QMenu::item { padding: 6px 24px 6px 12px; border-radius: 6px; }\n"
               "QMenu::item:selected { background-color: %4; }\n"
               "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }\n")
               .arg(surface, ink, line, hover);
    // Tool tips use the inverse pair, so they stand out from the surfaces they appear over.
    css += QStringLiteral("QToolTip { background-color: %1; color: %2; border: none; padding: 4px 8px; }\n")
               .arg(c.inverseSurface.name(), c.onInverseSurface.name());
    // Already part of the result, so a caller of this function need not add the scroll bar rules
    // itself.
    css += scrollBarStyleSheet(theme);
    // The calendar: the month bar in the primary colour, the days on the surface.
    css += QStringLiteral(
               "QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: %1; border-radius: 8px; }\n"
               "QCalendarWidget QToolButton { color: %2; background: transparent; border: none; font-weight: 600;"
               " padding: 4px 8px; border-radius: 6px; }\n"
               "QCalendarWidget QToolButton:hover { background-color: %3; }\n"
               "QCalendarWidget QToolButton::menu-indicator { image: none; }\n"
               "QCalendarWidget QSpinBox { background: %4; color: %5; border: none; padding: 2px 4px;"
               " selection-background-color: %1; selection-color: %2; }\n"
               "QCalendarWidget QAbstractItemView { background-color: %4; color: %5; outline: none;"
               " selection-background-color: %1; selection-color: %2; }\n"
               "QCalendarWidget QAbstractItemView:disabled { color: %6; }\n")
               .arg(primary, onPrimary, controlRgba(c.onPrimary, 0.18), surface, ink, controlRgba(c.onSurface, 0.38));
    // Count steppers: a round outlined button in the primary colour.
    css += QStringLiteral("QToolButton[stepButton=\"true\"] { color: %1; background: transparent; border: 2px solid %2;"
                          " border-radius: 18px; font-size: 20px; font-weight: 700; padding: 0; }\n"
                          "QToolButton[stepButton=\"true\"]:hover { background-color: %3; }\n"
                          "QToolButton[stepButton=\"true\"]:pressed { background-color: %4; }\n"
                          "QToolButton[stepButton=\"true\"]:disabled { color: %5; border-color: %5; }\n")
               .arg(primary, controlRgba(c.primary, 0.6), hover, controlRgba(c.primary, 0.24),
                    controlRgba(c.onSurface, 0.3));
    return css;
}

} // namespace pelorin
