#pragma once

#include <QObject>
#include <QString>

namespace pelorin {

// What changed under every open board: the community service says when a write of its changed
// the posts, the draft storage when it wrote an account's drafts. A board opened over another
// (from the bell's sheet, say) changes what the one underneath shows; both follow these.
class CommunityBoardNotices : public QObject {
    Q_OBJECT
public:
    static CommunityBoardNotices& instance();

signals:
    void postsChanged();
    // accountKey: the signed-in uid or "guest", as the storage keys drafts.
    void draftsChanged(const QString& accountKey);

private:
    CommunityBoardNotices() = default;
};

} // namespace pelorin
