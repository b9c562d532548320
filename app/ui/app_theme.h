#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <optional>

namespace pelorin {

// The Material 3 colour roles screens read.
struct ColorScheme {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor shadow, scrim;
};

// Material 3 derives every role from a seed colour through tonal palettes; Qt has no such
// generator, so this is the one place that does it (the rule is described at its definition).
ColorScheme deriveColorScheme(const QColor& seed, bool dark);

struct TextStyle {
    QColor color;
    int weight = 400; // CSS weight: 400 normal, 600 semi-bold, 700 bold
};

struct AppTheme {
    struct AppBar {
        QColor background, foreground, titleColor;
        int elevation = 0;
        bool centerTitle = false;
        int titleSize = 20;
        int titleWeight = 600;
    };
    struct Card {
        QColor color;
        int elevation = 0;
        qreal radius = 16;
        std::optional<QColor> border;
        qreal borderWidth = 0;
    };
    struct Button {
        QColor background; // transparent for outlined buttons
        QColor foreground;
        std::optional<QColor> border;
        qreal borderWidth = 0;
        int paddingH = 0, paddingV = 0;
        qreal radius = 12;
        int textSize = 0; // 0: toolkit default
        int textWeight = 400;
    };
    struct Input {
        QColor fill;
        std::optional<QColor> labelColor; // none: the scheme's on-surface-variant
        QColor outline;
        qreal outlineWidth = 1;
        qreal radius = 12;
        QColor focusedOutline;
        qreal focusedWidth = 2;
    };
    struct Divider {
        QColor color;
        qreal thickness = 1;
    };
    struct Texts {
        TextStyle headlineSmall, titleLarge, titleMedium, bodyLarge, bodyMedium, bodySmall;
    };

    bool isDark = false;
    QColor seed;
    ColorScheme scheme;
    QColor pageBackground;
    AppBar appBar;
    Card card;
    Button filledButton, outlinedButton;
    Input input;
    Divider divider;
    std::optional<QColor> iconColor; // none: toolkit default
    Texts text;

    // Both are built anew on every call.
    static AppTheme light();
    static AppTheme dark();
    // The theme ThemeController currently selects.
    static AppTheme current();

    // The widget palette of this theme.
    QPalette palette() const;
    // Style rules for the stock widgets the palette alone cannot shape (buttons, inputs,
    // cards, dividers). Cards are QFrames with the property card=true; outlined buttons are
    // QPushButtons with outlined=true.
    QString styleSheet() const;
};

} // namespace pelorin
