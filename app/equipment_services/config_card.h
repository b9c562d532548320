#pragma once

#include "app/ui/list_tile.h"

#include <QColor>
#include <QPixmap>

namespace pelorin {

// A tappable card of the configuration screen: the boat details and every equipment unit.
class ConfigCard : public ListTile {
    Q_OBJECT
public:
    explicit ConfigCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The signs the configuration screen draws itself, size in logical pixels.
QPixmap configEditPixmap(int size, const QColor& color, qreal devicePixelRatio);
QPixmap configSavePixmap(int size, const QColor& color, qreal devicePixelRatio);

} // namespace pelorin
