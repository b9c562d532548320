/*
 * Places child items left to right at their hinted sizes and starts a new line when the next would
 * cross the right edge. One routine both measures and places, so the two agree on where lines
 * break.
 */
#include "app/reports/wrap_row_layout.h"

#include <QWidget>

namespace pelorin {

WrapRowLayout::WrapRowLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapRowLayout::~WrapRowLayout()
{
    for (QLayoutItem* item : m_items)
        delete item;
}

void WrapRowLayout::addItem(QLayoutItem* item)
{
    m_items.push_back(item);
}

QLayoutItem* WrapRowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[size_t(index)] : nullptr;
}

QLayoutItem* WrapRowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    // Ownership passes to the caller, so the destructor no longer deletes this item.
    QLayoutItem* item = m_items[size_t(index)];
    m_items.erase(m_items.begin() + index);
    return item;
}

QSize WrapRowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void WrapRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapRowLayout::arrange(const QRect& rect, bool place) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        const QSize hint = item->sizeHint();
        // The first item on a line is exempt, so one wider than the rect overflows instead of
        // leaving an empty line. At x 0, width 100 and gap 8, items of 60 and 40 wrap, since 68 +
        // 40 > 100.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
}

} // namespace pelorin
