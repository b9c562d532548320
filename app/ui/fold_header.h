#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>

class QWidget;

namespace pelorin {

class ListTile;

// The header row of a tile or card that opens and closes: a list tile named
// "<objectName>_header" with the sign (none when null), the title in the given pixel size and
// weight, and the subtitle. The fold sets the chevron and what a click does.
ListTile* foldHeader(const QString& objectName, const QPixmap& sign, const QString& title, const QString& subtitle,
                     int titlePixels, QFont::Weight titleWeight, QWidget* parent);

} // namespace pelorin
