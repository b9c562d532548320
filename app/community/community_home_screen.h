#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

namespace pelorin {

class CentredList;
class CommunityHubTile;
class NauticalAppBar;

// The community's entry page for a registered member: the welcome banner, the featured
// advertisements and four tiles (job listings, the CV, availability, the maritime profile),
// each opening its page by route. Full page with its app bar, or embedded in another page's
// layout with neither app bar nor background, filling the space it is given. It loads nothing
// itself (the advertisements panel loads its own) and builds again on a language change.
class CommunityHomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit CommunityHomeScreen(bool embedded, QWidget* parent = nullptr);
    static QWidget* fromRoute(const QVariant& arguments);

    bool isEmbedded() const { return m_embedded; }
    QList<CommunityHubTile*> tiles() const { return m_tiles; }

private:
    void build();

    bool m_embedded;
    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    QList<CommunityHubTile*> m_tiles;
    QWidget* m_ads = nullptr;
};

} // namespace pelorin
