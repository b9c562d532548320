#include "app/community/community_hub_view.h"

#include "app/boats/boat_access.h"
#include "app/community/community_hub_tile.h"
#include "app/core/language_controller.h"
#include "app/marine_services/marine_services_route_names.h"
#include "app/ui/root_navigator.h"

#include <QEvent>
#include <QScrollArea>
#include <algorithm>

namespace pelorin {

namespace {

constexpr int kHubViewGap = 12;

const CommunityHubTileText kHubViewServices{
    "communityHubTile_services", CommunitySign::MapPin,           "Τοπικές Υπηρεσίες",
    "Marine Services",           "Λιμάνια, μαρίνες και τεχνικοί", "Ports, marinas and technicians"};

struct CommunityHubEntry {
    CommunityHubTileText tile;
    CommunityBoardMode mode;
};

const CommunityHubEntry kHubViewEntries[] = {
    {{"communityHubTile_jobs", CommunitySign::Briefcase, "Θέσεις εργασίας", "Crew job openings",
      "Αγγελίες από σκάφη που ζητούν πλήρωμα", "Listings from boats hiring crew"},
     {true, false, std::nullopt}},
    {{"communityHubTile_seekers", CommunitySign::People, "Μέλη που αναζητούν εργασία", "Crew seeking work",
      "Αγγελίες από μέλη πληρώματος", "Listings by crew members"},
     {true, true, std::nullopt}},
    {{"communityHubTile_listings", CommunitySign::SpeechBubbles, "Αγγελίες & Συζητήσεις", "Listings & Discussions",
      "Βρες συνεργάτες, ζήτησε βοήθεια και συνδέσου με τη ναυτική κοινότητα.",
      "Find collaborators, ask for help, and connect with the maritime community."},
     {false, std::nullopt, std::nullopt}},
};

// Room the page keeps below the grid inside its scrolled view.
constexpr int kHubViewBottomRoom = 24;
// Tiles never stand smaller than this, nor smaller than their sign and texts need; a lower
// window scrolls instead.
constexpr int kHubViewMinSide = 150;
// Past this a tile's texts are cut at their last line anyway.
constexpr int kHubViewMaxWholeSide = 400;

} // namespace

CommunityHubView::CommunityHubView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("communityHubView"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &CommunityHubView::build);
    build();
}

int CommunityHubView::tileSide(int width) const
{
    const int across = std::max(0, (width - kHubViewGap) / 2);
    // Two rows in the height the scrolled view has left below what heads the grid (the featured
    // advertisements), so a wide window shows every tile at once; the grid then stands narrower
    // than the page, centred.
    const QScrollArea* area = scrollArea();
    if (!area)
        return across;
    const QWidget* page = area->widget();
    const int top = page && page->isAncestorOf(this) ? mapTo(page, QPoint()).y() : 0;
    const int rows = int((m_tiles.size() + 1) / 2);
    const int room = area->viewport()->height() - top - kHubViewBottomRoom - (rows - 1) * kHubViewGap;
    const int high = rows > 0 ? room / rows : across;
    return std::min(across, std::max(m_minimumSide, high));
}

int CommunityHubView::wholeTileSide() const
{
    // A wider tile wraps its texts into no more lines, so whether a side holds them all turns
    // from no to yes once: search for that side.
    const auto holds = [this](int side) {
        return std::all_of(m_tiles.begin(), m_tiles.end(),
                           [side](const CommunityHubTile* tile) { return tile->contentHeight(side) <= side; });
    };
    int low = kHubViewMinSide;
    int high = kHubViewMaxWholeSide;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (holds(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

const QScrollArea* CommunityHubView::scrollArea() const
{
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            return area;
    }
    return nullptr;
}

int CommunityHubView::heightForWidth(int width) const
{
    const int rows = int((m_tiles.size() + 1) / 2);
    return rows * tileSide(width) + std::max(0, rows - 1) * kHubViewGap;
}

void CommunityHubView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (const QScrollArea* area = scrollArea(); area && !m_watched) {
        m_watched = area->viewport();
        m_watched->installEventFilter(this);
    }
    updateGeometry();
    arrange();
}

bool CommunityHubView::eventFilter(QObject* watched, QEvent* event)
{
    // A taller or lower window changes the tiles' size, not only a wider one.
    if (watched == m_watched && event->type() == QEvent::Resize) {
        updateGeometry();
        arrange();
    }
    return QWidget::eventFilter(watched, event);
}

QSize CommunityHubView::sizeHint() const
{
    return QSize(600, heightForWidth(600));
}

void CommunityHubView::resizeEvent(QResizeEvent*)
{
    arrange();
}

void CommunityHubView::moveEvent(QMoveEvent*)
{
    // Advertisements shown above the grid after it was laid out leave it less room.
    updateGeometry();
    arrange();
}

void CommunityHubView::build()
{
    qDeleteAll(m_tiles);
    m_tiles.clear();
    const QString language = LanguageController::instance().language();
    if (BoatAccess::allows(this, CrewPermission::DirectoryRead)) {
        auto* directory = CommunityHubTile::fromText(kHubViewServices, language, this);
        connect(directory, &CommunityHubTile::clicked, this,
                [this] { RootNavigator::of(this).pushNamed(QLatin1String(routes::kMarineServices)); });
        directory->show();
        m_tiles << directory;
    }
    for (const CommunityHubEntry& entry : kHubViewEntries) {
        auto* tile = CommunityHubTile::fromText(entry.tile, language, this);
        const CommunityBoardMode mode = entry.mode;
        connect(tile, &CommunityHubTile::clicked, this, [this, mode] { emit boardChosen(mode); });
        tile->show();
        m_tiles << tile;
    }
    m_minimumSide = wholeTileSide();
    arrange();
    updateGeometry();
}

void CommunityHubView::arrange()
{
    const int side = tileSide(width());
    const int left = std::max(0, (width() - 2 * side - kHubViewGap) / 2);
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setGeometry(left + (i % 2) * (side + kHubViewGap), (i / 2) * (side + kHubViewGap), side, side);
}

} // namespace pelorin
