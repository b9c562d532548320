#pragma once

#include <QWidget>

namespace pelorin {

class CentredList;
class NauticalAppBar;
class NotificationInbox;
class NotificationSettingsBody;

// One screen in two modes chosen by its opener: the notification centre (the user's inbox of
// assistance requests, community notifications and crew invitations) or the notification
// settings. The language is the one it was opened with.
class NotificationSettingsScreen : public QWidget {
    Q_OBJECT
public:
    // Arguments: {settingsMode (bool), language}.
    static QWidget* fromRoute(const QVariant& arguments);

    NotificationSettingsScreen(bool settingsMode, const QString& language, QWidget* parent = nullptr);

    // The switches as read when the screen opened; loading until they were.
    struct Switches {
        bool jobSound = false;
        bool reminders = false;
        bool calendar = false;
    };

    bool isSettingsMode() const { return m_settingsMode; }
    const QString& language() const { return m_language; }
    bool isLoading() const { return m_loading; }
    const Switches& switches() const { return m_switches; }
    // The centre's body; nullptr in settings mode.
    NotificationInbox* inbox() const { return m_inbox; }
    // The settings' body; nullptr in centre mode.
    NotificationSettingsBody* settingsBody() const { return m_settingsBody; }

    // The centre's refresh: every list again and a fresh look at the assistance requests.
    void reload();

private:
    void load();

    bool m_settingsMode;
    QString m_language;
    bool m_loading = true;
    Switches m_switches;
    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    NotificationInbox* m_inbox = nullptr;
    NotificationSettingsBody* m_settingsBody = nullptr;
};

} // namespace pelorin
