#pragma once

#include "app/ui/list_tile.h"

namespace pelorin {

// One item of the inventory list: a list row whose leading photo and trailing controls take
// their own clicks, while a click elsewhere activates the row.
class InventoryItemRow : public ListTile {
    Q_OBJECT
public:
    explicit InventoryItemRow(QWidget* parent = nullptr);

    void setPhotoWidget(QWidget* photo);
    void setTrailingWidget(QWidget* trailing);
};

} // namespace pelorin
