/*
 * Fills a vertical layout with cards in batches, asking the maker for one index at a time in
 * ascending order. Scrolling, a change of the scroll range and a resize all lead to the same
 * check, which adds at most one batch per call. The built count only rises, and cards already made
 * stay.
 */
#include "app/community/community_card_column.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace pelorin {

CommunityCardColumn::CommunityCardColumn(QScrollArea* scroll, int count, CardMaker make, QWidget* parent)
    : QWidget(parent), m_scroll(scroll), m_count(count), m_make(std::move(make))
{
    setObjectName(QStringLiteral("cardColumn"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    for (; m_built < std::min(kBatch, m_count); ++m_built)
        m_column->addWidget(m_make(m_built, this));
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &CommunityCardColumn::growIfNear);
    // A new batch can lengthen the scroll range, which runs the check again until the end is far
    // enough below.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &CommunityCardColumn::growIfNear);
}

void CommunityCardColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    growIfNear();
}

void CommunityCardColumn::growIfNear()
{
    // While the column is hidden nothing more is built, and the guarded pointer covers a scroll
    // area already deleted.
    if (m_built >= m_count || !m_scroll || !isVisible())
        return;
    QWidget* viewport = m_scroll->viewport();
    // A column just made is not laid out yet: its cards' own height says where it will end.
    const int laidOut = m_column->hasHeightForWidth() ? m_column->heightForWidth(width()) : m_column->sizeHint().height();
    // The end is measured from the viewport's top, so the column must sit inside that viewport.
    // With a viewport 600 high, an end at 1200 still builds and one at 1201 waits.
    const int end = mapTo(viewport, QPoint(0, std::max(height(), laidOut))).y();
    if (end > 2 * viewport->height())
        return;
    // The cap makes the last batch shorter: 30 cards are built as 12, 12 and 6.
    const int last = std::min(m_count, m_built + kBatch);
    for (; m_built < last; ++m_built)
        m_column->addWidget(m_make(m_built, this));
}

} // namespace pelorin
