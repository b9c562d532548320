#pragma once

#include "app/core/json_value.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// One reported post as the community function lists it for moderators. Title, body and status
// are other users' text or the server's, shown as plain text.
struct ModerationReport {
    // Missing when the server sent no text: such a report cannot be resolved.
    std::optional<QString> postId;
    QString title;
    QString body;
    qint64 reportCount = 0;
    QString postStatus;

    // Only a published post can be hidden.
    bool canHide() const { return postStatus == QLatin1String("published"); }
    // The status in the moderator's words; one the board does not know, as the server sent it.
    QString statusText(const QString& language) const;
    static ModerationReport from(const JsonValue& report);
    bool operator==(const ModerationReport&) const = default;
};

// The moderation screen's data apart from its widgets: the reported posts, the load state and
// the posts with an action under way. The newest started load applies its result; results
// that arrive after the screen closed (this object gone) are dropped.
class CommunityModerationModel : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Resolved, // sent, and the list loaded again
        Cancelled, // the moderator did not confirm
        Busy, // an action on this post is still under way
        Failed, // refused, failed, or a report without a post id
        Gone, // the screen closed meanwhile
    };
    using Confirmation = std::function<QCoro::Task<bool>()>;

    explicit CommunityModerationModel(QString language, QObject* parent = nullptr);

    QCoro::Task<> refresh();
    // Asks confirm, then hides or dismisses the report's post and loads the list again. A
    // second call for a post whose action (its confirmation included) is still under way does
    // nothing, so two quick taps resolve a post once.
    QCoro::Task<Outcome> resolve(ModerationReport report, bool hide, Confirmation confirm);

    bool loading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    const std::vector<ModerationReport>& reports() const { return m_reports; }
    bool isBusy(const QString& postId) const { return m_busy.contains(postId); }

signals:
    void changed();

private:
    const QString m_language;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::vector<ModerationReport> m_reports;
    QSet<QString> m_busy;
    quint64 m_generation = 0;
};

} // namespace pelorin
