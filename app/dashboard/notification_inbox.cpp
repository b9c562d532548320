/*
 * Builds the centre's body and keeps the tiles in step with their data. That data has two homes:
 * NotificationInboxSources, created here as a child, holds the server lists, and the MarivoAlerts
 * singleton holds the assistance incidents. A signal from either runs showCounts(), which reads
 * the current state afresh. A tile click runs select(), which changes m_selected and lets
 * showSelection() apply it to tiles and sections. The constructor itself asks for no load;
 * reload() does.
 */
#include "app/dashboard/notification_inbox.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/dashboard/crew_inbox_sections.h"
#include "app/dashboard/inbox_category_tile.h"
#include "app/dashboard/listings_inbox_section.h"
#include "app/dashboard/marivo_inbox_section.h"
#include "app/safety/marivo_alerts.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Not awaited: the tiles and the section follow the receiver as it publishes.
QCoro::Task<> inboxAssistanceRefresh()
{
    // The caller drops the task, so an exception would reach nobody; it is caught and logged here.
    try {
        QCoro::Task<> refreshing = MarivoAlerts::instance().refresh(true);
        co_await std::move(refreshing);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Marivo refresh failed: ") + errorText(error));
    }
}

} // namespace

NotificationInbox::NotificationInbox(const QString& language, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("notificationInbox"));
    // Created before the sections, because the listings and crew sections are handed a reference
    // to it.
    m_sources = new NotificationInboxSources(this);

    m_assistanceTile = new InboxCategoryTile(CentreIcon::Sos, QStringLiteral("Marivo"),
                                             pickText(language, "Αιτήματα βοήθειας", "Help requests"), this);
    m_assistanceTile->setObjectName(QStringLiteral("assistanceTile"));
    m_listingsTile = new InboxCategoryTile(CentreIcon::WorkCase, pickText(language, "Αγγελίες", "Listings"),
                                           pickText(language, "Νέες θέσεις εργασίας", "New job postings"), this);
    m_listingsTile->setObjectName(QStringLiteral("listingsTile"));
    m_crewTile = new InboxCategoryTile(
        CentreIcon::Group, pickText(language, "Πλήρωμα & Προσκλήσεις", "Crew & Invitations"),
        pickText(language, "Αποδοχή ή απόρριψη πρόσκλησης", "Accept or decline invitations"), this);
    m_crewTile->setObjectName(QStringLiteral("crewTile"));
    connect(m_assistanceTile, &InboxCategoryTile::clicked, this, [this] { select(Category::Assistance); });
    connect(m_listingsTile, &InboxCategoryTile::clicked, this, [this] { select(Category::Listings); });
    connect(m_crewTile, &InboxCategoryTile::clicked, this, [this] { select(Category::Crew); });

    m_marivo = new MarivoInboxSection(language, this);
    m_listings = new ListingsInboxSection(*m_sources, language, this);
    m_crew = new CrewInboxSections(*m_sources, language, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* tiles = new QGridLayout;
    tiles->setSpacing(12);
    tiles->setColumnStretch(0, 1);
    tiles->setColumnStretch(1, 1);
    tiles->addWidget(m_assistanceTile, 0, 0);
    tiles->addWidget(m_listingsTile, 0, 1);
    tiles->addWidget(m_crewTile, 1, 0);
    column->addLayout(tiles);
    column->addWidget(m_marivo);
    column->addWidget(m_listings);
    column->addWidget(m_crew);

    auto& alerts = MarivoAlerts::instance();
    // The receiver is a singleton and can outlive this widget; Qt drops these connections when the
    // widget is destroyed.
    connect(&alerts, &MarivoAlerts::incidentsChanged, this, &NotificationInbox::showCounts);
    connect(&alerts, &MarivoAlerts::loadFailedChanged, this, &NotificationInbox::showCounts);
    // The signal names the list that changed, but showCounts() takes no argument and refreshes all
    // three tiles.
    connect(m_sources, &NotificationInboxSources::changed, this, &NotificationInbox::showCounts);
    // The signals report later changes only, so the starting state is drawn by hand. With nothing
    // selected, all three sections begin hidden.
    showCounts();
    showSelection();
}

void NotificationInbox::reload()
{
    m_sources->reloadAll();
    // The returned task is discarded on purpose: a QCoro task starts at once and runs on without
    // its handle.
    inboxAssistanceRefresh();
}

void NotificationInbox::select(Category category)
{
    // From an empty selection, select(Crew) stores Crew, a second select(Crew) empties it again,
    // and select(Listings) in between would simply have replaced it.
    m_selected = m_selected == category ? std::nullopt : std::optional<Category>(category);
    showSelection();
}

void NotificationInbox::showCounts()
{
    const auto& alerts = MarivoAlerts::instance();
    // Three incidents with a failed inbox read as "3+", since the known incidents still count.
    m_assistanceTile->setCount(marivoCountText(alerts.incidents().size(), alerts.loadFailed()));
    m_listingsTile->setCount(inboxCountText(m_sources->list(NotificationInboxSources::Source::Listings)));
    m_crewTile->setCount(inboxCountText(m_sources->list(NotificationInboxSources::Source::Invites)));
}

void NotificationInbox::showSelection()
{
    // An empty optional equals no category, so without a selection these comparisons are all
    // false: no tile is marked and no section is visible.
    m_assistanceTile->setSelected(m_selected == Category::Assistance);
    m_listingsTile->setSelected(m_selected == Category::Listings);
    m_crewTile->setSelected(m_selected == Category::Crew);
    m_marivo->setVisible(m_selected == Category::Assistance);
    m_listings->setVisible(m_selected == Category::Listings);
    m_crew->setVisible(m_selected == Category::Crew);
}

} // namespace pelorin
