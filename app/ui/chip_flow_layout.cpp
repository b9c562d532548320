/*
 * Lays visible items out left to right at their size hints and starts a new row when the next one
 * would not fit. The same routine, arrange, measures and places, so the height reported for a
 * width matches the rows set at it. The layout owns its items until takeAt hands one to the
 * caller.
 */
#include "app/ui/chip_flow_layout.h"

#include <QWidget>

namespace pelorin {

ChipFlowLayout::ChipFlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

ChipFlowLayout::~ChipFlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ChipFlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* ChipFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* ChipFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int ChipFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize ChipFlowLayout::minimumSize() const
{
    // Rows can wrap down to one item each, so the largest single item sets the minimum.
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize ChipFlowLayout::sizeHint() const
{
    return minimumSize();
}

void ChipFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ChipFlowLayout::arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const bool toRight = alignment().testFlag(Qt::AlignRight);
    QList<std::pair<QLayoutItem*, QRect>> row;
    // A full row is placed once its width is known, flush right when asked.
    const auto placeRow = [&] {
        if (place && !row.isEmpty()) {
            // With area.right() at 199 and the last item's right edge at 149, the whole row moves
            // 50 pixels.
            const int shift = toRight ? area.right() + 1 - row.back().second.right() - 1 : 0;
            for (const auto& [item, geometry] : row)
                item->setGeometry(geometry.translated(shift, 0));
        }
        row.clear();
    };
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize hint = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        // A row's first item never wraps, which avoids an empty row. At width 100 and gap 8, two
        // 46-wide items just fit: 54 + 46 = 100.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            placeRow();
            x = area.x();
            y += rowHeight + m_gap;
            rowHeight = 0;
        }
        row.append({item, QRect(QPoint(x, y), hint)});
        x += hint.width() + m_gap;
        rowHeight = qMax(rowHeight, hint.height());
    }
    placeRow();
    const QMargins margins = contentsMargins();
    // y already includes the top margin, so only the bottom one is added.
    return y + rowHeight - rect.y() + margins.bottom();
}

} // namespace pelorin
