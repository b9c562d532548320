#pragma once

#include "app/community/community_notification_rows.h"
#include "app/core/account_turn.h"

#include <QWidget>
#include <vector>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

class MarineCommunityScreen;

// The board bell's list of community events over the board. A tapped row marks its event
// read (also one already read) and closes the sheet; a failed mark keeps it open. The sheet
// then closes with the tapped row's index. Once another account signed in, a tap marks nothing
// and closes the sheet with no row.
class CommunityNotificationsSheet : public QWidget {
    Q_OBJECT
public:
    // Loads the events and shows the sheet; once it closed, however, the board counts its unread
    // events again, and a tapped row's post opens on the board, or the interested members for
    // interest in the user's own post. The trigger (the bell) is off until then, so a second
    // tap opens no second sheet.
    static QCoro::Task<> open(MarineCommunityScreen* board, QWidget* trigger);

    CommunityNotificationsSheet(std::vector<CommunityNotificationRow> rows, QString language);

    QSize sizeHint() const override;

private:
    void rebuild();
    QCoro::Task<> tap(int index);

    const std::vector<CommunityNotificationRow> m_rows;
    const QString m_language;
    // The account whose events the rows are.
    const AccountTurn m_turn;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    // A mark on its way: further taps wait for it.
    bool m_marking = false;
};

} // namespace pelorin
