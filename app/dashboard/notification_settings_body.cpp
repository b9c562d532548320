#include "app/dashboard/notification_settings_body.h"

namespace pelorin {

NotificationSettingsBody::NotificationSettingsBody(const QString&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("notificationSettingsBody"));
}

} // namespace pelorin
