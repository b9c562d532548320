/*
 * Keeps one language setting for the process, created on first use, and carries it between the
 * preferences store and its listeners. Both load and setLanguage assign m_language before emitting
 * changed, so a slot that calls language() gets the new code.
 */
#include "app/core/language_controller.h"

#include "app/core/errors.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"

#include <memory>

namespace pelorin {

namespace {

std::unique_ptr<LanguageController>& languageControllerSlot()
{
    static std::unique_ptr<LanguageController> slot;
    return slot;
}
} // namespace

LanguageController& LanguageController::instance()
{
    auto& slot = languageControllerSlot();
    if (!slot)
        slot.reset(new LanguageController);
    return *slot;
}

void LanguageController::resetForTesting()
{
    // References obtained from instance() earlier dangle after this.
    languageControllerSlot().reset();
}

void LanguageController::load()
{
    const QString stored = Preferences::instance().get(PreferenceKeys::language);
    m_language = stored == QStringLiteral("el") ? QStringLiteral("el") : QStringLiteral("en");
    emit changed();
}

void LanguageController::setLanguage(const QString& code)
{
    if (code != QLatin1String("el") && code != QLatin1String("en"))
        throw ArgumentError(QStringLiteral("Invalid argument (value): Unsupported language: \"%1\"").arg(code));
    // Stored even when unchanged, since load may have fallen back to "en" from other text.
    Preferences::instance().set(PreferenceKeys::language, code);
    if (code == m_language)
        return;
    m_language = code;
    emit changed();
}

} // namespace pelorin
