#pragma once

#include "app/core/json_value.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The board's data apart from its widgets: the published posts, the unread count, the
// moderator claim and the saved drafts. Each load is numbered when it starts and only the newest
// started one applies its result, so a slow earlier answer never replaces a later one. Results
// that arrive after the board closed (this object gone) are dropped.
class CommunityBoardModel : public QObject {
    Q_OBJECT
public:
    // showList: the list form, whose first draft read is followed by a drive sync.
    CommunityBoardModel(bool showList, QString language, QObject* parent = nullptr);

    // The draft read, the posts with the unread count, the moderator check; none awaited. From
    // then on the posts and drafts follow what other boards change (CommunityBoardNotices).
    void start();

    // The posts and the unread count together; ends when both have.
    QCoro::Task<> refreshPosts();
    QCoro::Task<> loadPosts();
    QCoro::Task<> refreshUnread();
    // The events the board counts and its notifications sheet lists, in the server's order;
    // a failure reaches the caller.
    QCoro::Task<std::vector<JsonValue>> notificationEvents();
    QCoro::Task<> checkModerator();

    QCoro::Task<> loadDrafts();
    // Stores what changed from the drafts shown to next and syncs with the drive, reporting
    // the sync; a failure of the local save reaches the caller. accountKey is the account the
    // change was made for: when another one is signed in now or by the time the save's turn
    // comes, or the drafts shown are another's, nothing is written and nothing said.
    QCoro::Task<> saveDrafts(QString accountKey, std::vector<JsonValue> next);
    QCoro::Task<> syncDrafts(bool showResult);

    const std::vector<JsonValue>& posts() const { return m_posts; }
    bool loadingPosts() const { return m_loadingPosts; }
    const std::optional<QString>& postsError() const { return m_postsError; }
    int unreadCount() const { return m_unreadCount; }
    bool isModerator() const { return m_isModerator; }
    const std::vector<JsonValue>& drafts() const { return m_drafts; }
    bool loadingDrafts() const { return m_loadingDrafts; }
    bool syncingDrafts() const { return m_syncs > 0; }

signals:
    void postsChanged();
    void unreadChanged();
    void moderatorChanged();
    void draftsChanged();
    // A text for the transient bar, in the board's language.
    void message(const QString& text);

private:
    // Another board's change: read again, unless a load of this board's own has started since.
    void followPosts();
    void followDrafts(const QString& accountKey);
    QCoro::Task<> rereadDrafts();

    const bool m_showList;
    const QString m_language;
    std::vector<JsonValue> m_posts;
    bool m_loadingPosts = true;
    std::optional<QString> m_postsError;
    int m_unreadCount = 0;
    bool m_isModerator = false;
    std::vector<JsonValue> m_drafts;
    // The account whose drafts m_drafts are.
    QString m_draftsKey;
    bool m_loadingDrafts = true;
    int m_syncs = 0;
    // This board's own draft saves and syncs waiting or running on the storage's chain.
    int m_draftWork = 0;
    quint64 m_postsGeneration = 0;
    quint64 m_unreadGeneration = 0;
    quint64 m_draftsGeneration = 0;
};

} // namespace pelorin
