#pragma once

#include <QMetaType>
#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The reload of the page that opens another by name, handed over in the route's arguments; the
// opened page awaits it after it changed the opener's data.
struct DataChangedAction {
    std::function<QCoro::Task<>()> run;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::DataChangedAction)
