#pragma once

#include "app/inventory/inventory_record.h"

#include <vector>

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

// An item's movements, newest first as given: the signed change, the arrow and the quantity
// after, with the day and the reason.
class InventoryHistoryDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<> show(QWidget* over, std::vector<InventoryHistoryEntry> movements, QString language);

    InventoryHistoryDialog(const std::vector<InventoryHistoryEntry>& movements, const QString& language);

    // "+3  →  3", "-1  →  2".
    static QString movementTitle(const InventoryHistoryEntry& movement);
    // "2024-05-03 · Initial stock".
    static QString movementSubtitle(const InventoryHistoryEntry& movement);
};

} // namespace pelorin
