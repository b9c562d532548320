/*
 * Turns Return and Enter presses on a button into clicks through an event filter.
 */
#include "app/ui/tile_keys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace pelorin {

namespace {

class TileEnterFilter : public QObject {
public:
    // The tile is also the parent, so the filter is deleted with it and needs no other owner.
    explicit TileEnterFilter(QAbstractButton* tile) : QObject(tile), m_tile(tile) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_tile || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_tile->click();
        // Consumed, so the press does not travel on to a parent, such as a dialog that would press
        // its default button.
        return true;
    }

private:
    QAbstractButton* m_tile;
};

} // namespace

void tileOpensWithEnter(QAbstractButton* tile)
{
    tile->installEventFilter(new TileEnterFilter(tile));
}

} // namespace pelorin
