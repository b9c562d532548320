/*
 * Fills one centred column with a welcome banner, an advertisements panel and a two-column grid of
 * tiles. The constructor sets up the frame once, either with an app bar or embedded without one,
 * and then calls build(), which a language change calls again. build() makes the banner and the
 * grid anew, the tiles from the table in communityHomeEntries(), while the advertisements panel is
 * lifted out, relabelled and put back between them. A click on a tile pushes that entry's route
 * with its arguments on the root navigator.
 */
#include "app/community/community_home_screen.h"

#include "app/community/community_ads_port.h"
#include "app/community/community_hub_tile.h"
#include "app/community/community_route_names.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/community_signs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <vector>

namespace pelorin {

namespace {

// As wide as the fleet's column it sits under in the crew home.
constexpr int kHomeWidth = 760;
constexpr int kHomeGap = 12;
// Fixed, whatever the texts need: by CommunityHubTile::contentHeight() the margins, small sign and
// gaps take 14 + 29 + 8 + 4 + 14 = 69, which leaves 87 for the title and subtitle lines. Raising
// kHomeTileLines without raising this can push the small sign out at the top.
constexpr int kHomeTileHeight = 156;
constexpr int kHomeTileLines = 2;
constexpr int kHomeShadowRoom = 12;
constexpr int kHomeSignSize = 40;

struct CommunityHomeEntry {
    CommunityHubTileText tile;
    const char* route;
    QVariantMap arguments;
};

// The order here is the order on screen, left to right and then down. The CV and availability
// tiles share a route and are told apart only by the flag in their arguments; the profile tile
// sends an empty map.
std::vector<CommunityHomeEntry> communityHomeEntries()
{
    MarineCommunityArguments jobs;
    jobs.showList = true;
    jobs.jobsMode = true;
    return {
        {{"communityHomeTile_jobs", CommunitySign::Briefcase, "Αγγελίες εργασίας", "Job listings",
          "Δες τις διαθέσιμες αγγελίες", "Browse available listings"},
         routes::kMarineCommunity,
         jobs.toMap()},
        {{"communityHomeTile_cv", CommunitySign::Badge, "Το βιογραφικό μου", "My maritime CV", "Επεξεργασία προσόντων",
          "Edit qualifications"},
         routes::kMaritimeCv,
         MaritimeCvArguments{false}.toMap()},
        {{"communityHomeTile_availability", CommunitySign::Calendar, "Διαθεσιμότητα", "Availability",
          "Το ημερολόγιό σου", "Your calendar"},
         routes::kMaritimeCv,
         MaritimeCvArguments{true}.toMap()},
        {{"communityHomeTile_identity", CommunitySign::Person, "Ναυτικό προφίλ", "Maritime profile",
          "Τα προσωπικά σου στοιχεία", "Your personal details"},
         routes::kMaritimeIdentity,
         {}},
    };
}

// The group sign in the theme's primary colour, painted so a theme switch only repaints it.
class HomeBannerSign : public QWidget {
public:
    explicit HomeBannerSign(QWidget* parent) : QWidget(parent) { setFixedSize(kHomeSignSize, kHomeSignSize); }

protected:
    // The pixel ratio is read at each paint as well as the colour, so nothing has to be refreshed
    // by hand when the window moves to a screen of another scale.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0,
                           communitySignPixmap(CommunitySign::People, kHomeSignSize, AppTheme::current().scheme.primary,
                                               devicePixelRatioF()));
    }
};

// The tiles two to a row, each (W - 12) / 2 wide and of one height, 12 apart both ways.
class HomeTileGrid : public QWidget {
public:
    explicit HomeTileGrid(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("communityHomeTiles"));
        // No layout manages the tiles: the width comes from the column, the height from add() and
        // the tiles' places from resizeEvent().
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Only records the tile and sets the grid's height; the tile gets its place at the next
    // resize. A tile that fills the second half of a row leaves the height unchanged and causes no
    // resize itself, so tiles go in before the grid is laid out, as build() does.
    void add(CommunityHubTile* tile)
    {
        m_tiles << tile;
        // Rounds up, so an odd last tile has a row to itself: three tiles give (3 + 1) / 2 = 2
        // rows. Four give 5 / 2 = 2 as well, and a height of 2 * 156 + 12 + 12 = 336.
        const int rows = int((m_tiles.size() + 1) / 2);
        // Room below the last row for the tiles' shadow.
        setFixedHeight(rows * kHomeTileHeight + (rows - 1) * kHomeGap + kHomeShadowRoom);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // At a width of 700 a side is 344 and the second column starts at 356; an odd pixel left
        // by the division stays free at the right. The lower bound keeps a side from going
        // negative while the grid is narrower than the gap.
        const int side = std::max(0, (width() - kHomeGap) / 2);
        for (int i = 0; i < m_tiles.size(); ++i)
            m_tiles[i]->setGeometry((i % 2) * (side + kHomeGap), (i / 2) * (kHomeTileHeight + kHomeGap), side,
                                    kHomeTileHeight);
    }

private:
    // In order of addition, which decides each tile's place. The tiles are created as children of
    // the grid, which deletes them; the list does not own them.
    QList<CommunityHubTile*> m_tiles;
};

QFrame* homeBanner(const QString& language, QWidget* parent)
{
    auto* banner = new QFrame(parent);
    banner->setObjectName(QStringLiteral("communityHomeBanner"));
    banner->setProperty("card", true);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(16);
    // Held at the top, so the sign stays beside the title when the texts wrap to more lines.
    row->addWidget(new HomeBannerSign(banner), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    QLabel* title = plainLabel(pickText(language, "Καλώς ήρθες στην κοινότητά σου!", "Welcome to your community!"), 20,
                               700, &ColorScheme::onSurface, banner);
    title->setObjectName(QStringLiteral("communityHomeTitle"));
    texts->addWidget(title);
    texts->addWidget(plainLabel(pickText(language, "Ανακάλυψε ευκαιρίες εργασίας και οργάνωσε τη ναυτική σου καριέρα.",
                                         "Find opportunities and grow your maritime career."),
                                14, 400, &ColorScheme::onSurfaceVariant, banner));
    QLabel* free = plainLabel(pickText(language, "100% ΔΩΡΕΑΝ · ΧΩΡΙΣ ΣΥΝΔΡΟΜΗ", "100% FREE · NO SUBSCRIPTION"), 12,
                              700, &ColorScheme::primary, banner);
    free->setObjectName(QStringLiteral("communityHomeFree"));
    texts->addWidget(free);
    row->addLayout(texts, 1);
    return banner;
}

} // namespace

// Arguments that hold no map become an empty one, so fromMap() still decides the form. The page is
// returned without a parent, and the caller has to take it over.
QWidget* CommunityHomeScreen::fromRoute(const QVariant& arguments)
{
    return new CommunityHomeScreen(CommunityHomeArguments::fromMap(arguments.toMap()).embedded);
}

CommunityHomeScreen::CommunityHomeScreen(bool embedded, QWidget* parent) : QWidget(parent), m_embedded(embedded)
{
    setObjectName(QStringLiteral("communityHomeScreen"));
    const QMargins margins(16, 16, 16, 24);
    // When embedded, m_bar stays null, and build() goes by that to skip the title.
    if (embedded) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_list = new CentredList(kHomeWidth, margins, this);
        layout->addWidget(m_list);
    } else {
        // A page of its own shows its own background.
        setAutoFillBackground(true);
        const PageFrame frame = addPageFrame(this, kHomeWidth, margins);
        m_bar = frame.bar;
        m_list = frame.list;
    }
    m_list->setObjectName(QStringLiteral("communityHomeList"));
    m_list->column()->setSpacing(kHomeGap);
    // build() uses m_list and, on a full page, m_bar, so both are set before its first call. With
    // the page as receiver, the connection ends when the page is destroyed.
    connect(&LanguageController::instance(), &LanguageController::changed, this, &CommunityHomeScreen::build);
    build();
}

void CommunityHomeScreen::build()
{
    const QString language = LanguageController::instance().language();
    if (m_bar)
        m_bar->setTitle(pickText(language, "Η Ναυτική Κοινότητά μου", "My Maritime Community"));
    // The advertisements are asked for once while the home is shown: the panel outlives the
    // rebuilds and only takes the new language.
    if (m_ads)
        m_list->column()->removeWidget(m_ads);
    // removeWidget() leaves the panel a child of the content widget but no longer an item of the
    // column, so clear() works on a column without it.
    m_list->clear();
    // Tiles are appended below, so without this tiles() would still list those of the previous
    // build.
    m_tiles.clear();
    QWidget* content = m_list->column()->parentWidget();
    m_list->column()->addWidget(homeBanner(language, content));
    if (m_ads) {
        CommunityAdsPort::instance().relabel(m_ads);
    } else {
        m_ads = CommunityAdsPort::instance().panel(QStringLiteral("featured"), content);
        m_ads->setObjectName(QStringLiteral("communityHomeAds"));
    }
    // Needed on a rebuild too, since the panel was taken out above; adding it at this point keeps
    // it between the banner and the grid.
    m_list->column()->addWidget(m_ads);
    auto* grid = new HomeTileGrid(content);
    for (const CommunityHomeEntry& entry : communityHomeEntries()) {
        auto* tile = CommunityHubTile::fromText(entry.tile, language, grid, kHomeTileLines);
        // Route and arguments are copied for the click handler, because the table is a temporary
        // that is gone once the loop ends.
        const QString route = QString::fromLatin1(entry.route);
        const QVariantMap arguments = entry.arguments;
        // Nothing is reloaded when the page closes: the home keeps no state.
        connect(tile, &CommunityHubTile::clicked, this,
                [this, route, arguments] { RootNavigator::of(this).pushNamed(route, arguments); });
        grid->add(tile);
        m_tiles << tile;
    }
    // On a rebuild the page is already visible; adding the grid to the layout is what gets it
    // shown, and its tiles with it.
    m_list->column()->addWidget(grid);
    // Takes the spare height of a tall window, so the widgets above are not pulled apart.
    m_list->column()->addStretch(1);
}

} // namespace pelorin
