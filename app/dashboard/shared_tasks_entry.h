#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// The account menu's "Shared tasks" inside a shared boat: finds the member's workspace entry
// again and opens its shared tasks above the dashboard; a failure shows in the transient bar.
// In a crew preview it opens the previewed member's tasks, read-only. Nothing happens outside a
// shared boat.
QCoro::Task<> openSharedTasks(QWidget* dashboard);

} // namespace pelorin
