#pragma once

#include <QObject>
#include <QString>

namespace pelorin {

enum class ThemeMode { Light, Dark, System };

// "light", "dark" or "system": the stored form of a mode.
QString themeModeName(ThemeMode mode);

// The user's theme choice, kept in the preferences store. The root restyles the whole frame
// when it notifies.
class ThemeController : public QObject {
    Q_OBJECT
public:
    static ThemeController& instance();
    // Back to the process-start value (light, not loaded) for the next test.
    static void resetForTesting();

    ThemeMode mode() const { return m_mode; }
    // Dark mode, or system mode while the platform currently prefers dark.
    bool isDark() const;

    // Reads "theme_mode": "dark" and "system" as named, anything else light. Always notifies.
    void load();
    // Writes the mode's name first; a failed write leaves the mode unchanged. Always notifies,
    // also when the mode was already current.
    void setMode(ThemeMode mode);
    // Light when currently dark, else dark; so the system mode is never kept by a toggle.
    void toggle();
    // The platform's preference changed: in the system mode that is a switch for every screen,
    // so it notifies as setMode does; in the other modes nothing changes.
    void systemPreferenceChanged();

signals:
    void changed();

private:
    ThemeController() = default;
    ThemeMode m_mode = ThemeMode::Light;
};

} // namespace pelorin
