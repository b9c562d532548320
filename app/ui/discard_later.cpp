#include "app/ui/discard_later.h"

#include <QLayout>
#include <QWidget>

namespace pelorin {

void discardLater(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

void clearLayoutLater(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        discardLater(item->widget());
        delete item;
    }
}

} // namespace pelorin
