/*
 * Lets the user pick Greek or English and rebuilds its cards whenever the language or the theme
 * changes. A click goes through choose() to LanguageController, whose changed signal leads back to
 * build(), so the selected card follows the controller's state and not the click.
 */
#include "app/shell/language_settings_screen.h"

#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/shell/settings_choice_card.h"
#include "app/core/texts.h"
#include "app/ui/theme_controller.h"
#include "app/ui/centred_list.h"
#include "app/ui/page_frame.h"
#include "app/ui/flag_pixmaps.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/transient_bar.h"

#include <QVBoxLayout>

namespace pelorin {

LanguageSettingsScreen::LanguageSettingsScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("languageSettingsScreen"));
    const PageFrame frame = addPageFrame(this, 700, QMargins(16, 16, 16, 16));
    m_bar = frame.bar;
    m_list = frame.list;

    // The bar and list must be stored before this, as build() uses both at once.
    build();
    connect(&LanguageController::instance(), &LanguageController::changed, this, &LanguageSettingsScreen::build);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &LanguageSettingsScreen::build);
}

void LanguageSettingsScreen::build()
{
    const QString current = LanguageController::instance().language();
    m_bar->setTitle(pickText(current, "Γλώσσα", "Language"));
    // build() runs again on every change, so the old cards have to go before two more are added.
    m_list->clear();
    const struct {
        const char* code;
        FlagCountry flag;
        const char* name;
    } choices[] = {{"el", FlagCountry::Greece, "Ελληνικά"}, {"en", FlagCountry::UnitedKingdom, "English"}};
    for (const auto& choice : choices) {
        const QString code = QString::fromLatin1(choice.code);
        auto* card = new SettingsChoiceCard(code == current, QColor::fromRgba(0xFF9E9E9E), m_list->widget());
        card->setObjectName(QStringLiteral("languageChoice_") + code);
        card->setLeading(flagPixmap(choice.flag, 22, devicePixelRatioF()));
        // Each language is named in itself, whatever the current one is, and the Greek name needs
        // UTF-8 decoding.
        card->setTitle(QString::fromUtf8(choice.name));
        // The code is captured by value because the click comes long after the loop's variable is
        // gone.
        connect(card, &SettingsChoiceCard::clicked, this, [this, code] { choose(code); });
        m_list->column()->addWidget(card);
    }
}

void LanguageSettingsScreen::choose(const QString& code)
{
    try {
        LanguageController::instance().setLanguage(code);
    } catch (const std::exception& error) {
        // Read again after the failure, so the message uses the language the controller reports
        // now and not the one that was asked for.
        const QString language = LanguageController::instance().language();
        TransientBar::show(this,
                           pickText(language, "Η αλλαγή γλώσσας απέτυχε: ", "Language change failed: ")
                               + errorText(error, language));
    }
}

} // namespace pelorin
