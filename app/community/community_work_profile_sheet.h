#pragma once

#include "app/community/community_work_profile.h"
#include "app/core/json_value.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

class MarineCommunityScreen;

// A member's work profile for one post, in a sheet over the board; completes when the sheet
// closes. The contact button runs its action on the board while the sheet stays open.
QCoro::Task<> openWorkProfile(MarineCommunityScreen& board, JsonValue post);

// The sheet's content: 85 % of the page's height, a drag handle that closes it when pulled down,
// the profile scrolling above the contact button.
class CommunityWorkProfileSheet : public QWidget {
    Q_OBJECT
public:
    CommunityWorkProfileSheet(MarineCommunityScreen& board, JsonValue post, const QString& language);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void contact();

    QPointer<MarineCommunityScreen> m_board;
    const JsonValue m_post;
    const WorkProfileContent m_content;
};

} // namespace pelorin
