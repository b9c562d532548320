/*
 * Lays its widgets out row by row and asks a caller-supplied function how many columns fit the
 * width. Both add() and a resize that changes the count go through place(), which rebuilds the
 * grid from m_widgets.
 */
#include "app/finance/finance_columns_grid.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace pelorin {

FinanceColumnsGrid::FinanceColumnsGrid(ColumnsForWidth columnsFor, int spacing, QWidget* parent)
    : QWidget(parent), m_columnsFor(std::move(columnsFor)), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(spacing);
}

void FinanceColumnsGrid::add(QWidget* widget)
{
    widget->setParent(this);
    m_widgets.push_back(widget);
    place(m_columnsFor(width()));
}

int FinanceColumnsGrid::tileColumns(int width)
{
    return width >= 350 ? 3 : 2;
}

int FinanceColumnsGrid::buttonColumns(int width)
{
    return width >= 660 ? 3 : width >= 440 ? 2 : 1;
}

void FinanceColumnsGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int columns = m_columnsFor(event->size().width());
    if (columns != m_columns)
        place(columns);
}

void FinanceColumnsGrid::place(int columns)
{
    // removeWidget takes a widget out of the layout without deleting it, so it can be added again
    // below.
    for (QWidget* widget : m_widgets)
        m_grid->removeWidget(widget);
    // The layout keeps its old columns, so going from 3 to 2 would leave the third one stretching.
    for (int column = 0; column < m_grid->columnCount(); ++column)
        m_grid->setColumnStretch(column, 0);
    m_columns = columns;
    // With 3 columns, widget 4 lands in row 1, column 1; the count must be at least 1.
    for (int i = 0; i < int(m_widgets.size()); ++i)
        m_grid->addWidget(m_widgets[size_t(i)], i / columns, i % columns);
    for (int column = 0; column < columns; ++column)
        m_grid->setColumnStretch(column, 1);
}

} // namespace pelorin
