#pragma once

#include "app/dashboard/notification_inbox_sources.h"

#include <qcoro/qcorotask.h>

#include <QFrame>

class QVBoxLayout;

namespace pelorin {

// The centre's card of community notifications: a busy bar while they load, the failure, an
// empty note, or one tile per notification in the server's order with a dot while unread. A
// tapped job, candidate or post opens the board on that post and reloads the list on return; a
// tapped interest shows the post's interested members.
class ListingsInboxSection : public QFrame {
    Q_OBJECT
public:
    ListingsInboxSection(NotificationInboxSources& sources, const QString& language, QWidget* parent = nullptr);

    // Marks the event read when it is not, opens the board focused on its post and, back here,
    // loads the list again.
    QCoro::Task<> openPublication(JsonValue event);
    // Loads the post's interested members and shows them; once that dialog is closed, marks the
    // event read when it is not and loads the list again.
    QCoro::Task<> openInterest(JsonValue event);

private:
    void rebuild();

    NotificationInboxSources& m_sources;
    QString m_language;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace pelorin
