#include "app/core/app_main.h"

#include <QWidget>

namespace pelorin {

int appMain(const engine::EngineContext& context)
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("appRoot"));
    context.view->setRootWidget(root);
    return 0;
}

} // namespace pelorin
