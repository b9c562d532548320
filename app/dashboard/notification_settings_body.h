#pragma once

#include <QWidget>

namespace pelorin {

// The settings mode's body of the notification screen, below the frame's app bar.
class NotificationSettingsBody : public QWidget {
    Q_OBJECT
public:
    NotificationSettingsBody(const QString& language, QWidget* parent = nullptr);
};

} // namespace pelorin
