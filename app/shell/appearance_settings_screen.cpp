/*
 * Offers the light, dark and system themes as one card each and marks the current one. A click
 * does not touch the cards: choose passes the mode to ThemeController, whose changed signal runs
 * build, and build makes the cards anew. The mark therefore comes from the controller's mode and
 * not from the click. The language is taken once by the constructor and stays the same for the
 * life of the screen.
 */
#include "app/shell/appearance_settings_screen.h"

#include "app/ui/app_theme.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/shell/settings_choice_card.h"
#include "app/core/texts.h"
#include "app/ui/centred_list.h"
#include "app/ui/page_frame.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"

#include <QVBoxLayout>

namespace pelorin {

AppearanceSettingsScreen::AppearanceSettingsScreen(const QString& language, QWidget* parent)
    : QWidget(parent), m_language(language)
{
    setObjectName(QStringLiteral("appearanceSettingsScreen"));
    const PageFrame frame = addPageFrame(this, 700, QMargins(16, 16, 16, 16));
    frame.bar->setTitle(pickText(m_language, "Εμφάνιση", "Appearance"));
    m_list = frame.list;

    // Runs after m_list is set, which build uses without a check.
    build();
    connect(&ThemeController::instance(), &ThemeController::changed, this, &AppearanceSettingsScreen::build);
}

void AppearanceSettingsScreen::build()
{
    m_list->clear();
    const struct {
        ThemeMode mode;
        NauticalIcon icon;
        const char* title;
        const char* greek;
        const char* english;
    } choices[] = {
        {ThemeMode::Light, NauticalIcon::LightMode, "Light", "Φωτεινό θέμα", "Light theme"},
        {ThemeMode::Dark, NauticalIcon::DarkMode, "Dark", "Σκούρο θέμα", "Dark theme"},
        {ThemeMode::System, NauticalIcon::AutoBrightness, "Auto", "Ακολουθεί την εμφάνιση της συσκευής",
         "Follow device appearance"},
    };
    const AppTheme theme = AppTheme::current();
    const QColor unchecked = theme.iconColor.value_or(theme.scheme.onSurfaceVariant);
    const ThemeMode current = ThemeController::instance().mode();
    for (const auto& choice : choices) {
        // Each mode is listed once, so no more than one card is marked. The unmarked colour comes
        // from the theme, one more reason to rebuild when it changes.
        auto* card = new SettingsChoiceCard(choice.mode == current, unchecked, m_list->widget());
        card->setObjectName(QStringLiteral("themeChoice_") + themeModeName(choice.mode));
        card->setLeading(nauticalPixmap(choice.icon, 24, QColor::fromRgba(0xFF14A6A6), devicePixelRatioF()));
        // The titles read the same in both languages; only the subtitles follow it.
        card->setTitle(QString::fromUtf8(choice.title));
        card->setSubtitle(pickText(m_language, choice.greek, choice.english));
        // Copied for the handler, as the choices array ends with this method.
        const ThemeMode mode = choice.mode;
        connect(card, &SettingsChoiceCard::clicked, this, [this, mode] { choose(mode); });
        m_list->column()->addWidget(card);
    }
}

void AppearanceSettingsScreen::choose(ThemeMode mode)
{
    // The mode stays as it was when it cannot be stored; the screen shows nothing then.
    try {
        ThemeController::instance().setMode(mode);
    } catch (const std::exception& error) {
        // This runs inside a signal handler, and an exception must not pass through Qt's signal
        // delivery, so it ends here with a diagnostics line.
        debugLine(QStringLiteral("Theme change failed: ") + errorText(error));
    }
}

} // namespace pelorin
