/*
 * Lets a panel be rebuilt while the widgets it replaces may still be running: they leave the view
 * now and are deleted by the event loop.
 */
#include "app/ui/discard_later.h"

#include <QLayout>
#include <QVBoxLayout>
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
        // takeAt gave up ownership of the item; its widget outlives it until the deferred delete.
        delete item;
    }
}

QVBoxLayout* renewBody(QWidget* panel, QWidget*& body, int spacing)
{
    discardLater(body);
    body = new QWidget(panel);
    panel->layout()->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace pelorin
