#pragma once

#include "app/core/crew_permission.h"

#include <QString>
#include <QVariantMap>
#include <vector>

namespace pelorin {

// One shortcut of the dashboard's quick-add menu: a feature screen opened straight in its
// new-record mode. Areas add their shortcuts when they register their screens, so the
// dashboard offers them without knowing the screens.
struct QuickAddEntry {
    QString id; // unique among the shortcuts; names the shortcut's control
    QString route; // the navigator route opened with boatId, boatName, language and arguments
    QVariantMap arguments; // fixed arguments of this shortcut
    QString greek;
    QString english;
    std::vector<CrewPermission> permissions; // any one of them offers it; empty when everybody may
    // The shortcut's place in the menu (1 first); shortcuts without one (0) follow the numbered
    // ones in the order added. Areas register in any order.
    int position = 0;
    // Inside a shared boat offered to its owner alone, whatever the member's permissions.
    bool ownerOnly = false;
};

// The shortcuts every area contributed, in menu order.
class QuickAddTable {
public:
    static QuickAddTable& instance();
    static void resetForTesting();

    // Replaces the shortcut with the same id, else appends.
    void add(QuickAddEntry entry);
    const std::vector<QuickAddEntry>& entries() const { return m_entries; }
    const QuickAddEntry* find(const QString& id) const;

private:
    std::vector<QuickAddEntry> m_entries;
};

} // namespace pelorin
