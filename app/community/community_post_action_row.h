#pragma once

#include "app/community/community_post_action_rules.h"

#include <QWidget>
#include <utility>
#include <vector>

namespace pelorin {

// The actions at the foot of a published post's card, flush right, wrapping onto further lines
// when the card is narrow. Each control reports its action; the board runs it.
class CommunityPostActionRow : public QWidget {
    Q_OBJECT
public:
    CommunityPostActionRow(const JsonValue& post, const QString& language, QWidget* parent = nullptr);

    // The control shown for that action, nullptr when the row has none.
    QWidget* control(CommunityPostAction action) const;
    std::vector<CommunityPostAction> actions() const;

signals:
    void triggered(CommunityPostAction action);

private:
    QWidget* makeControl(CommunityPostAction action, const JsonValue& post, const QString& language);

    std::vector<std::pair<CommunityPostAction, QWidget*>> m_controls;
};

} // namespace pelorin
