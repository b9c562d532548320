#include "app/ui/loading_body.h"

#include <QProgressBar>
#include <QVBoxLayout>

namespace pelorin {

QWidget* buildLoadingBody(QWidget* parent)
{
    auto* body = new QWidget(parent);
    body->setObjectName(QStringLiteral("loadingBody"));
    auto* column = new QVBoxLayout(body);
    auto* progress = new QProgressBar(body);
    progress->setObjectName(QStringLiteral("loadingIndicator"));
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(200);
    column->addStretch(1);
    column->addWidget(progress, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return body;
}

} // namespace pelorin
