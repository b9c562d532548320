#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

namespace pelorin {

// The empty state of a maintenance tab: a large faint sign above the centred text, which may
// hold a line break. The sign is drawn in the colour and size it is given.
QWidget* maintenancePlaceholder(const QString& objectName, const QPixmap& sign, const QString& text, QWidget* parent);

} // namespace pelorin
