#include "app/dashboard/notification_settings_screen.h"

#include "app/account/current_user.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/texts.h"
#include "app/dashboard/job_notification_sound.h"
#include "app/dashboard/notification_inbox.h"
#include "app/dashboard/notification_settings_body.h"
#include "app/ui/centred_list.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantMap>

namespace pelorin {

QWidget* NotificationSettingsScreen::fromRoute(const QVariant& arguments)
{
    const QVariantMap map = arguments.toMap();
    return new NotificationSettingsScreen(map.value(QStringLiteral("settingsMode")).toBool(),
                                          map.value(QStringLiteral("language")).toString());
}

NotificationSettingsScreen::NotificationSettingsScreen(bool settingsMode, const QString& language, QWidget* parent)
    : QWidget(parent), m_settingsMode(settingsMode), m_language(language)
{
    setObjectName(QStringLiteral("notificationSettingsScreen"));
    const PageFrame frame = addPageFrame(this, 760, QMargins(16, 16, 16, 24));
    m_bar = frame.bar;
    m_list = frame.list;
    m_bar->setTitle(settingsMode ? pickText(language, "Ρυθμίσεις ειδοποιήσεων", "Notification settings")
                                 : pickText(language, "Κέντρο ειδοποιήσεων", "Notification center"));

    if (settingsMode) {
        m_settingsBody = new NotificationSettingsBody(language, m_list->widget());
        m_list->column()->addWidget(m_settingsBody);
    } else {
        auto* refresh = new QToolButton(m_bar);
        refresh->setObjectName(QStringLiteral("refreshButton"));
        refresh->setToolTip(pickText(language, "Ανανέωση", "Refresh"));
        refresh->setIcon(nauticalIcon(NauticalIcon::Refresh, 24, Qt::white));
        refresh->setIconSize(QSize(24, 24));
        refresh->setAutoRaise(true);
        refresh->setCursor(Qt::PointingHandCursor);
        connect(refresh, &QToolButton::clicked, this, &NotificationSettingsScreen::reload);
        m_bar->addAction(refresh);
        m_inbox = new NotificationInbox(language, m_list->widget());
        m_list->column()->addWidget(m_inbox);
    }
    m_list->column()->addStretch(1);

    load();
    if (m_inbox)
        reload();
}

void NotificationSettingsScreen::load()
{
    const QString uid = CurrentUser::instance().uid();
    m_switches.jobSound = !uid.isEmpty() && JobNotificationSound::instance().isEnabled(uid);
    const auto& reminders = ExpiryNotificationService::instance();
    m_switches.reminders = reminders.isEnabled();
    m_switches.calendar = reminders.isCalendarEnabled();
    m_loading = false;
}

void NotificationSettingsScreen::reload()
{
    if (m_inbox)
        m_inbox->reload();
}

} // namespace pelorin
