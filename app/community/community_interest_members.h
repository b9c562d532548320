#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QWidget>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The members interested in one of the user's posts, as interestedMembers gave them: one row
// each (name or "Member n", phone or e-mail, a sign for a shared CV, a phone or an e-mail); a
// row with anything to show opens the member's contact dialog. It holds only the list it got.
class CommunityInterestMembersDialog : public QWidget {
    Q_OBJECT
public:
    CommunityInterestMembersDialog(QString language, std::vector<JsonValue> members, QString postId);

private:
    void rebuildMarks();

    const QString m_language;
    const QString m_postId;
};

// Shows the members dialog over view in the language (the board and the notification centre pass
// their own); completes when it is closed.
// It loads nothing: the caller has asked interestedMembers for postId.
QCoro::Task<> showCommunityInterestMembers(QWidget* view, QString language, std::vector<JsonValue> members,
                                           QString postId);

} // namespace pelorin
