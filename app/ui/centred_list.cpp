#include "app/ui/centred_list.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pelorin {

CentredList::CentredList(int maxWidth, QMargins margins, QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("centredListCanvas"));
    auto* row = new QHBoxLayout(canvas);
    row->setContentsMargins(margins);
    auto* holder = new QWidget(canvas);
    holder->setMaximumWidth(maxWidth);
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column = new QVBoxLayout(holder);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    row->addStretch(0);
    row->addWidget(holder, 1, Qt::AlignTop);
    row->addStretch(0);

    setWidget(canvas);
    // The canvas shows the page colour through.
    viewport()->setAutoFillBackground(false);
    canvas->setAutoFillBackground(false);
}

namespace {

// A nested layout is its own layout item: its widgets go, then the layout itself, once.
void discard(QLayoutItem* item)
{
    if (QWidget* w = item->widget()) {
        // A child may be the sender of the signal that asked for the rebuild: let it finish.
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
        delete item;
    } else if (QLayout* l = item->layout()) {
        while (QLayoutItem* child = l->takeAt(0))
            discard(child);
        delete l;
    } else
        delete item;
}

} // namespace

void CentredList::clear()
{
    while (QLayoutItem* item = m_column->takeAt(0))
        discard(item);
}

} // namespace pelorin
