/*
 * Arranges child widgets in wrapping rows and reports the height they take, so that a parent
 * layout can size the widget for its width. The wrapping is worked out in arrange() alone: the
 * size queries run it without moving anything and resizeEvent() runs it again to place the chips,
 * so measured and placed rows agree.
 */
#include "app/community/community_chip_flow.h"

#include <algorithm>

namespace pelorin {

namespace {

constexpr int kChipFlowGap = 8;

} // namespace

CommunityChipFlow::CommunityChipFlow(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CommunityChipFlow::addChip(QWidget* chip)
{
    chip->setParent(this);
    m_chips << chip;
    updateGeometry();
}

int CommunityChipFlow::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize CommunityChipFlow::sizeHint() const
{
    int width = 0;
    for (const QWidget* chip : m_chips)
        width += chip->sizeHint().width() + (width ? kChipFlowGap : 0);
    return QSize(width, arrange(width, false));
}

QSize CommunityChipFlow::minimumSizeHint() const
{
    int widest = 0;
    for (const QWidget* chip : m_chips)
        widest = std::max(widest, chip->minimumSizeHint().width());
    return QSize(widest, arrange(widest, false));
}

void CommunityChipFlow::resizeEvent(QResizeEvent*)
{
    arrange(width(), true);
}

int CommunityChipFlow::arrange(int width, bool place) const
{
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QWidget* chip : m_chips) {
        const QSize size = chip->sizeHint();
        // Without the x > 0 test, a chip wider than the row would leave an empty row above it. At
        // width 100, three chips of 40 start at 0, 48 and then 96; the third would end at 136, so
        // it wraps.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + kChipFlowGap;
            rowHeight = 0;
        }
        if (place)
            chip->setGeometry(QRect(QPoint(x, y), QSize(std::min(size.width(), std::max(width, 1)), size.height())));
        x += size.width() + kChipFlowGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight;
}

} // namespace pelorin
