#include "app/core/app_main.h"

#include "app/ui/root_navigator.h"

#include <QWidget>

namespace pelorin {

int appMain(const engine::EngineContext& context)
{
    auto& navigator = RootNavigator::instance();
    // The first page stays empty until the welcome screen replaces it.
    auto* first = new QWidget;
    first->setObjectName(QStringLiteral("startPage"));
    navigator.setRoot(first);
    context.view->setRootWidget(&navigator);
    return 0;
}

} // namespace pelorin
