/*
 * Builds a frame with its column already installed, so rows can be added through the card's
 * layout.
 */
#include "app/ui/column_card.h"

#include <QFrame>
#include <QString>
#include <QVBoxLayout>

namespace pelorin {

QFrame* columnCard(const QString& objectName, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("card", true);
    // Passing the card installs the column as its layout.
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    return card;
}

} // namespace pelorin
