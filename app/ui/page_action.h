#pragma once

#include <QMetaType>

#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// An asynchronous action that travels in a named page's arguments, such as the reload of the
// screen that opened it; an empty one does nothing.
struct PageAction {
    std::function<QCoro::Task<>()> run;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::PageAction)
