#include "app/core/language_controller.h"

#include "app/core/errors.h"
#include "app/core/preferences.h"

#include <memory>

namespace pelorin {

namespace {
const QString kLanguageKey = QStringLiteral("app_language");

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
    languageControllerSlot().reset();
}

void LanguageController::load()
{
    const auto stored = Preferences::instance().getString(kLanguageKey);
    m_language = stored == QStringLiteral("el") ? QStringLiteral("el") : QStringLiteral("en");
    emit changed();
}

void LanguageController::setLanguage(const QString& code)
{
    if (code != QLatin1String("el") && code != QLatin1String("en"))
        throw ArgumentError(QStringLiteral("Invalid argument (value): Unsupported language: \"%1\"").arg(code));
    Preferences::instance().setString(kLanguageKey, code);
    if (code == m_language)
        return;
    m_language = code;
    emit changed();
}

} // namespace pelorin
