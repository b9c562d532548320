#pragma once

#include "app/core/row.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

// An item's movements, newest first as given: the signed change, the arrow and the quantity
// after, with the day and the reason.
class InventoryHistoryDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<> show(QWidget* over, Rows movements, QString language);

    InventoryHistoryDialog(const Rows& movements, const QString& language);

    // "+3  →  3", "-1  →  2".
    static QString movementTitle(const Row& movement);
    // "2024-05-03 · Initial stock".
    static QString movementSubtitle(const Row& movement);
};

} // namespace pelorin
