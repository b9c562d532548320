#include "app/dashboard/notification_settings_screen.h"

#include "app/core/texts.h"
#include "app/ui/nautical_app_bar.h"

#include <QVBoxLayout>

namespace pelorin {

NotificationSettingsScreen::NotificationSettingsScreen(bool settingsMode, const QString& language, QWidget* parent)
    : QWidget(parent), m_settingsMode(settingsMode)
{
    setObjectName(QStringLiteral("notificationSettingsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new NauticalAppBar(this);
    bar->setTitle(settingsMode ? pickText(language, "Ρυθμίσεις ειδοποιήσεων", "Notification settings")
                               : pickText(language, "Ειδοποιήσεις", "Notifications"));
    layout->addWidget(bar);
    layout->addStretch(1);
}

} // namespace pelorin
