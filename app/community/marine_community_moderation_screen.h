#pragma once

#include "app/community/community_moderation_model.h"

#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QScrollArea;
class QToolButton;

namespace pelorin {

class NauticalAppBar;

// The moderators' page of reported posts: each card hides the post or dismisses its reports
// after a confirmation, and the list loads again after every action. The community function
// decides who may list and resolve; this page checks nothing itself.
class MarineCommunityModerationScreen : public QWidget {
    Q_OBJECT
public:
    explicit MarineCommunityModerationScreen(QWidget* parent = nullptr);

    static QWidget* fromRoute(const QVariant& arguments);

    CommunityModerationModel& model() { return *m_model; }

private:
    void rebuild();
    QWidget* reportCard(const ModerationReport& report, QWidget* parent);
    QCoro::Task<> resolve(ModerationReport report, bool hide);

    const QString m_language;
    CommunityModerationModel* m_model = nullptr;
    NauticalAppBar* m_bar = nullptr;
    QToolButton* m_refresh = nullptr;
    QScrollArea* m_scroll = nullptr;
};

} // namespace pelorin
