#pragma once

#include <QObject>
#include <QString>

namespace pelorin::plugins {

// Where shown notifications go: the desktop's notification service, or a fake in tests.
class LocalNotificationsPresenter : public QObject {
    Q_OBJECT
public:
    // Why notifications cannot be shown on this desktop, or an empty text when they can.
    virtual QString open() = 0;
    // Shows one notification under our id, replacing one still shown with that id.
    virtual void present(qint64 id, const QString& title, const QString& body) = 0;
    // Takes a shown notification away; nothing when it is not shown.
    virtual void withdraw(qint64 id) = 0;

signals:
    // The user tapped (the default action of) the notification with our id.
    void activated(qint64 id);
};

} // namespace pelorin::plugins
