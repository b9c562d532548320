#include "app/safety/marivo_urgent_overlay.h"

#include <QVBoxLayout>

namespace pelorin {

MarivoUrgentOverlay::MarivoUrgentOverlay(bool greek, QWidget* page, QWidget* parent)
    : QWidget(parent), m_greek(greek), m_page(page)
{
    setObjectName(QStringLiteral("marivoUrgentOverlay"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

} // namespace pelorin
