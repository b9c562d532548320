#include "app/ui/viewport_column.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace pelorin {

namespace {

int heightAt(const QLayoutItem& item, int width)
{
    return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
}

} // namespace

ViewportColumn::ViewportColumn(QScrollArea* scroll, int count, RowMaker make, int spacing, const QWidget* replaced,
                               std::optional<int> place, QWidget* parent)
    : QWidget(parent), m_scroll(scroll), m_count(count), m_make(std::move(make)), m_spacing(spacing)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(m_spacing);

    // The old section stood where this one will, and its column, when it had one, where this
    // column will; otherwise this column starts below what its section holds above it.
    const QWidget* content = scroll->widget();
    const auto placed = [content](const QWidget* widget) {
        return widget && content && widget->isVisible() && content->isAncestorOf(widget);
    };
    const QWidget* oldColumn = replaced ? replaced->findChild<ViewportColumn*>() : nullptr;
    int top = 0;
    int width = scroll->viewport()->width();
    if (placed(oldColumn)) {
        top = oldColumn->mapTo(content, QPoint(0, 0)).y();
        width = oldColumn->width();
    } else if (placed(replaced)) {
        width = replaced->width();
        top = replaced->mapTo(content, QPoint(0, 0)).y();
        if (QLayout* above = parent ? parent->layout() : nullptr; above && above->count() > 0)
            top += heightAt(*above, width) + above->spacing();
    }
    const int shown = scroll->verticalScrollBar()->value();
    const int reach = place.value_or(shown) + scroll->viewport()->height() + margin() - top;
    for (int end = 0; m_built < m_count && end < reach;)
        end += addRow(width) + m_spacing;
    if (place && *place != shown)
        m_place = place;

    // Scrolling happens over a settled list: the next rows come at once, before the view
    // paints, unless a layout is still in progress.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_growPending)
            growIfNear();
    });
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ViewportColumn::growLater);
    scroll->viewport()->installEventFilter(this);
}

bool ViewportColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_scroll && watched == m_scroll->viewport())
        growLater();
    return QWidget::eventFilter(watched, event);
}

void ViewportColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    growLater();
}

int ViewportColumn::margin() const
{
    return m_scroll ? m_scroll->viewport()->height() / 4 : 0;
}

void ViewportColumn::growLater()
{
    if (m_growPending)
        return;
    m_growPending = true;
    QTimer::singleShot(0, this, [this] {
        m_growPending = false;
        growIfNear();
    });
}

void ViewportColumn::growIfNear()
{
    if (!m_scroll || !isVisible())
        return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // The place to show comes back once the list reaches below it, or reaches no further.
    if (m_place && (bar->maximum() >= *m_place || m_built >= m_count)) {
        const int place = *m_place;
        m_place.reset();
        bar->setValue(place);
    }
    if (m_built >= m_count)
        return;
    QWidget* viewport = m_scroll->viewport();
    const int shownTop = m_place ? *m_place - bar->value() : 0;
    const int reach = shownTop + viewport->height() + margin();
    int end = mapTo(viewport, QPoint(0, 0)).y()
        + (m_column->hasHeightForWidth() ? m_column->heightForWidth(width()) : m_column->sizeHint().height());
    while (m_built < m_count && end < reach)
        end += m_spacing + addRow(width());
}

int ViewportColumn::addRow(int width)
{
    QWidget* row = m_make(m_built, this);
    m_column->addWidget(row);
    // Shown now, not on the loop's next pass, so the column's measure counts it; measured as
    // it will show, its style sheets setting its fonts and spacing.
    row->show();
    row->ensurePolished();
    ++m_built;
    followInFocusChain(row);
    return heightAt(*m_column->itemAt(m_column->count() - 1), width);
}

void ViewportColumn::followInFocusChain(QWidget* row)
{
    // A new row and its children stand together at the end of the window's chain.
    QList<QWidget*> focusable;
    if (row->focusPolicy() & Qt::TabFocus)
        focusable << row;
    for (QWidget* next = row->nextInFocusChain(); next != row && row->isAncestorOf(next);
         next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus)
            focusable << next;
    }
    if (focusable.isEmpty())
        return;
    if (m_lastFocus) {
        QWidget* previous = m_lastFocus;
        for (QWidget* widget : focusable) {
            QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
    m_lastFocus = focusable.last();
}

} // namespace pelorin
