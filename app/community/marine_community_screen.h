#pragma once

#include "app/community/community_board_filter.h"
#include "app/community/community_route_names.h"

#include <QSet>
#include <QVariant>
#include <QWidget>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace pelorin {

class CommunityAvatars;
class CommunityBell;
class CommunityBoardModel;
class CommunityFilterPanel;
class NauticalAppBar;

// The community board: as a hub of tiles that open its lists (showList false), or as the list
// of published posts that pass the page's filters above the user's saved listings. The
// arguments never change; the hub opens new board pages instead.
class MarineCommunityScreen : public QWidget {
    Q_OBJECT
public:
    explicit MarineCommunityScreen(MarineCommunityArguments arguments, QWidget* parent = nullptr);
    ~MarineCommunityScreen() override;

    // The route's factory (MarineCommunityArguments).
    static QWidget* fromRoute(const QVariant& arguments);
    // A tapped community notification's post: the board focused on it, as a new page of
    // context's stack; ends when that page closes.
    static QCoro::Task<> openPublicationNotification(QWidget* context, QString postId, QString eventType);

    const MarineCommunityArguments& arguments() const { return m_arguments; }
    // The language the board was opened in; its messages and dialogs speak it.
    const QString& language() const { return m_language; }
    CommunityBoardModel& model() { return *m_model; }
    const CommunityAvatars& avatars() const { return *m_avatars; }
    const CommunityBoardFilter& filter() const { return m_filter; }
    void setFilter(const CommunityBoardFilter& filter);
    // The posts that pass the filters, as the published section lists them.
    int matchingPosts() const { return int(m_matches.size()); }
    // Whether this post passes the board's filters as they stand.
    bool showsPost(const JsonValue& post) const;
    // The posts whose interest is being sent: a second tap on one of them does nothing.
    QSet<QString>& busyPostIds() { return m_busyPostIds; }

private:
    void buildBody();
    void rebuildPublished();
    void rebuildDrafts();
    void preparePosts();
    void applyFilter();
    // Takes m_published's place; its cards reach the scroll position place.
    QWidget* publishedSection(QWidget* parent, int place);
    QWidget* draftsSection(QWidget* parent);
    QWidget* postCard(int match, QWidget* parent);
    CommunityBoardMode mode() const;
    // A hub tile's list, as a page of its own with this board's boat.
    QCoro::Task<> openBoard(CommunityBoardMode chosen);
    // The reported posts as a page of this board's stack; the posts are read again on return,
    // since hiding one there takes it off the board.
    QCoro::Task<> openModeration();
    void showMessage(const QString& text);
    // The floating new-listing button of the list form, its label by the seeking-work view.
    void styleNewListing();

    const MarineCommunityArguments m_arguments;
    const QString m_language;
    CommunityBoardModel* m_model = nullptr;
    CommunityAvatars* m_avatars = nullptr;
    CommunityBoardFilter m_filter;
    std::vector<CommunityBoardPost> m_prepared;
    std::vector<int> m_matches;
    QSet<QString> m_busyPostIds;

    NauticalAppBar* m_bar = nullptr;
    CommunityBell* m_bell = nullptr;
    QToolButton* m_moderation = nullptr;
    QScrollArea* m_scroll = nullptr;
    std::optional<int> m_placeBeforeLoading;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_published = nullptr;
    QWidget* m_drafts = nullptr;
    CommunityFilterPanel* m_panel = nullptr;
    QPushButton* m_newListing = nullptr;
};

} // namespace pelorin
