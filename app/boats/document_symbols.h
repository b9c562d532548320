#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace pelorin {

// The signs of the document screens, named like the catalogue's icons ("description",
// "fire_extinguisher", "warning_amber", ...), drawn as glyphs of the bundled font.
class DocumentSymbols {
public:
    DocumentSymbols() = delete;

    static QString glyph(const QString& name);
    static QPixmap pixmap(const QString& name, const QColor& colour, int size, qreal devicePixelRatio);
};

} // namespace pelorin
