#pragma once

#include <QCoreApplication>
#include <QLatin1String>

namespace pelorin {

// Installs on the running application, once, the event filter that `make` builds as the
// application's child; a later call finds it by its name and changes nothing.
template <typename Filter, typename Make> void installApplicationFilterOnce(const char* name, Make make)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<Filter*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        return;
    Filter* filter = make(app);
    filter->setObjectName(QLatin1String(name));
    app->installEventFilter(filter);
}

} // namespace pelorin
