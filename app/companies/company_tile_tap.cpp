/*
 * Turns a plain widget into something that can be tapped, by way of an event filter on it. The
 * filter recognises a left release or an activating key, swallows that event and queues the
 * callback for the event loop.
 */
#include "app/companies/company_tile_tap.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace pelorin {

namespace {

class CompanyTileTapFilter : public QObject {
public:
    CompanyTileTapFilter(QWidget* tile, std::function<void()> tap) : QObject(tile), m_tile(tile), m_tap(std::move(tap))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_tile)
            return false;
        bool tapped = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A press dragged off the tile and released outside it does not count.
            tapped = mouse->button() == Qt::LeftButton && m_tile->rect().contains(mouse->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            tapped = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        }
        if (!tapped)
            return false;
        // With the filter as context, a tap still queued when the tile is deleted is dropped.
        QTimer::singleShot(0, this, m_tap);
        return true;
    }

private:
    QWidget* m_tile;
    std::function<void()> m_tap;
};

} // namespace

void companyTileOnTap(QWidget* tile, std::function<void()> tap)
{
    tile->setCursor(Qt::PointingHandCursor);
    tile->setFocusPolicy(Qt::StrongFocus);
    tile->installEventFilter(new CompanyTileTapFilter(tile, std::move(tap)));
}

} // namespace pelorin
