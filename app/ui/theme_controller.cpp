/*
 * Keeps the chosen theme mode in one object created on first use, and stores it in the preferences
 * by name. Whether that means dark is worked out at each isDark() call, so a change of the
 * desktop's preference needs only a changed() signal, no update here.
 */
#include "app/ui/theme_controller.h"

#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/ui/system_theme.h"

#include <memory>

namespace pelorin {

namespace {

std::unique_ptr<ThemeController>& themeControllerSlot()
{
    static std::unique_ptr<ThemeController> slot;
    return slot;
}
} // namespace

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::Dark:
        return QStringLiteral("dark");
    case ThemeMode::System:
        return QStringLiteral("system");
    case ThemeMode::Light:
        // Light shares the return below the switch, which also covers a value outside the enum.
        break;
    }
    return QStringLiteral("light");
}

ThemeController& ThemeController::instance()
{
    auto& slot = themeControllerSlot();
    if (!slot)
        slot.reset(new ThemeController);
    return *slot;
}

void ThemeController::resetForTesting()
{
    // Destroys the object: references obtained earlier dangle, and the next instance() call builds
    // a new one.
    themeControllerSlot().reset();
}

bool ThemeController::isDark() const
{
    // The desktop is asked only in system mode, so the other modes never wait for its answer.
    return m_mode == ThemeMode::Dark || (m_mode == ThemeMode::System && systemPrefersDark());
}

void ThemeController::load()
{
    const QString stored = Preferences::instance().get(PreferenceKeys::themeMode);
    if (stored == QLatin1String("dark"))
        m_mode = ThemeMode::Dark;
    else if (stored == QLatin1String("system"))
        m_mode = ThemeMode::System;
    else
        m_mode = ThemeMode::Light;
    emit changed();
}

void ThemeController::setMode(ThemeMode mode)
{
    Preferences::instance().set(PreferenceKeys::themeMode, themeModeName(mode));
    m_mode = mode;
    emit changed();
}

void ThemeController::toggle()
{
    setMode(isDark() ? ThemeMode::Light : ThemeMode::Dark);
}

void ThemeController::systemPreferenceChanged()
{
    if (m_mode == ThemeMode::System)
        emit changed();
}

} // namespace pelorin
