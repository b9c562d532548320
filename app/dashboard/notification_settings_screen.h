#pragma once

#include <QWidget>

namespace pelorin {

// The notification settings (settingsMode true) or the notification centre (false). For now
// only the page with its title; the settings and the inbox come with the dashboard.
class NotificationSettingsScreen : public QWidget {
    Q_OBJECT
public:
    NotificationSettingsScreen(bool settingsMode, const QString& language, QWidget* parent = nullptr);

    bool isSettingsMode() const { return m_settingsMode; }

private:
    bool m_settingsMode;
};

} // namespace pelorin
