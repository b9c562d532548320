#pragma once

#include "app/core/crew_permission.h"
#include "app/core/json_value.h"
#include "app/core/row.h"
#include "app/inventory/inventory_record.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

class AccountDatabase;
class ScrollColumn;

// The parts inventory of one boat, the maintenance screen's Parts tab: summary, warning and
// the four category cards with their equipment groups and item rows, and the entry to every
// inventory change. It works on the gateway of the page it sits in, so a shared boat's
// projection is used unchanged, and offers each change only as the boat's rights allow.
class InventoryScreen : public QWidget {
    Q_OBJECT
public:
    InventoryScreen(qint64 boatId, QString language, QWidget* parent = nullptr);

    bool loading() const { return m_loading; }
    // How many loads have started.
    int loadCountForTesting() const { return m_loadGeneration; }
    const std::optional<std::vector<InventoryItem>>& items() const { return m_items; }
    // The boat's equipment keys as the configuration read at opening gives them.
    QStringList equipmentKeys() const;

    // Reads the items again and rebuilds the list.
    QCoro::Task<> reload();
    // Reads the boat's configuration and identities (once per opening).
    QCoro::Task<> loadEquipment();

    QCoro::Task<> addItem();
    QCoro::Task<> editItem(InventoryItem item);
    QCoro::Task<> moveStock(InventoryItem item);
    QCoro::Task<> showHistory(InventoryItem item);
    QCoro::Task<> showItemOptions(InventoryItem item);
    QCoro::Task<> deleteItem(InventoryItem item);

private:
    void build();
    QWidget* buildList(QWidget* parent);
    QWidget* buildItemRow(const InventoryItem& item, bool canMove, QWidget* parent);
    AccountDatabase& records() const;
    bool ownDatabase() const;
    bool allows(CrewPermission permission) const;

    const qint64 m_boatId;
    const QString m_language;
    bool m_loading = true;
    int m_loadGeneration = 0;
    std::optional<std::vector<InventoryItem>> m_items;
    std::optional<QString> m_loadError;
    Row m_boatConfig;
    JsonValue m_equipmentIdentities = JsonValue::object();
    // Open state of each group tile while the screen lives, by "inventory_" + category + key.
    QHash<QString, bool> m_openGroups;
    QHash<QString, bool> m_openCategories;

    ScrollColumn* m_scroll = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace pelorin
