#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What the options sheet of an item offers the user.
struct InventoryItemRights {
    bool create = false;
    bool update = false;
    bool remove = false;
};

// The options of one item in a sheet from the bottom: stock movement, edit, history and
// delete, as the rights allow. Gives the chosen entry's code ("move", "edit", "history",
// "delete"), nothing when dismissed.
class InventoryOptionsSheet : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<std::optional<QString>> ask(QWidget* over, QString itemName, InventoryItemRights rights,
                                                   QString language);

    InventoryOptionsSheet(const QString& itemName, const InventoryItemRights& rights, const QString& language);
};

} // namespace pelorin
