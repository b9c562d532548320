/*
 * Builds a ready-filled list tile to serve as a fold's header row.
 */
#include "app/ui/fold_header.h"

#include "app/ui/list_tile.h"

namespace pelorin {

ListTile* foldHeader(const QString& objectName, const QPixmap& sign, const QString& title, const QString& subtitle,
                     int titlePixels, QFont::Weight titleWeight, QWidget* parent)
{
    auto* header = new ListTile(parent);
    // An objectName of "plan" gives "plan_header".
    header->setObjectName(objectName + QStringLiteral("_header"));
    header->setLeading(sign);
    header->setTitle(title);
    header->setSubtitle(subtitle);
    // Starting from the tile's own font keeps its family, as setTitleFont replaces the title's
    // font whole.
    QFont font = header->font();
    font.setPixelSize(titlePixels);
    font.setWeight(titleWeight);
    header->setTitleFont(font);
    return header;
}

} // namespace pelorin
