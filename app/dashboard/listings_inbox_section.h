#pragma once

#include "app/dashboard/notification_inbox_sources.h"

#include <QFrame>

class QVBoxLayout;

namespace pelorin {

// The centre's card of community notifications: a busy bar while they load, the failure, an
// empty note, or one tile per notification in the server's order with a dot while unread.
class ListingsInboxSection : public QFrame {
    Q_OBJECT
public:
    ListingsInboxSection(NotificationInboxSources& sources, const QString& language, QWidget* parent = nullptr);

private:
    void rebuild();

    NotificationInboxSources& m_sources;
    QString m_language;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace pelorin
