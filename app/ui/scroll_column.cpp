/*
 * Builds a frameless scroll area around one canvas widget whose vertical layout holds the content.
 */
#include "app/ui/scroll_column.h"

#include <QVBoxLayout>

namespace pelorin {

ScrollColumn::ScrollColumn(const QString& objectName, int spacing, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(objectName);
    setFrameShape(QFrame::NoFrame);
    // Without this the canvas would not follow the viewport's width.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* canvas = new QWidget(this);
    m_column = new QVBoxLayout(canvas);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    setWidget(canvas);
}

} // namespace pelorin
