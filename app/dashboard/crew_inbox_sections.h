#pragma once

#include "app/dashboard/notification_inbox_sources.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

// The centre's crew category: the invitations waiting for the user's answer, with Accept and
// Decline, then the answers other people gave to the user's own invitations.
class CrewInboxSections : public QWidget {
    Q_OBJECT
public:
    CrewInboxSections(NotificationInboxSources& sources, const QString& language, QWidget* parent = nullptr);

    // Tells the outcome; after an answer only the invitations are loaded again.
    QCoro::Task<> respond(QString inviteId, bool accept);

private:
    void rebuildInvites();
    void rebuildResponses();
    QWidget* inviteCard(const JsonValue& invite, QWidget* parent);
    QWidget* responseCard(const JsonValue& response, QWidget* parent);

    NotificationInboxSources& m_sources;
    QString m_language;
    QVBoxLayout* m_invitesColumn = nullptr;
    QVBoxLayout* m_responsesColumn = nullptr;
    QWidget* m_invites = nullptr;
    QWidget* m_responses = nullptr;
};

} // namespace pelorin
