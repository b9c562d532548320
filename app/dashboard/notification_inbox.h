#pragma once

#include "app/dashboard/notification_inbox_sources.h"

#include <QWidget>
#include <optional>

namespace pelorin {

class CrewInboxSections;
class InboxCategoryTile;
class ListingsInboxSection;
class MarivoInboxSection;

// The notification centre's body: the three category tiles with their counts and, below them,
// the section of the selected category. Nothing is selected at first.
class NotificationInbox : public QWidget {
    Q_OBJECT
public:
    enum class Category { Assistance, Listings, Crew };

    NotificationInbox(const QString& language, QWidget* parent = nullptr);

    // Loads the three lists again and asks the assistance receiver for a fresh look with a
    // fresh boat list; returns at once.
    void reload();

    // Selecting the selected category again clears the selection.
    void select(Category category);
    std::optional<Category> selected() const { return m_selected; }
    NotificationInboxSources& sources() { return *m_sources; }

private:
    void showCounts();
    void showSelection();

    NotificationInboxSources* m_sources = nullptr;
    InboxCategoryTile* m_assistanceTile = nullptr;
    InboxCategoryTile* m_listingsTile = nullptr;
    InboxCategoryTile* m_crewTile = nullptr;
    MarivoInboxSection* m_marivo = nullptr;
    ListingsInboxSection* m_listings = nullptr;
    CrewInboxSections* m_crew = nullptr;
    std::optional<Category> m_selected;
};

} // namespace pelorin
