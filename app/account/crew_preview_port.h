#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The administrators' crew preview asks which shared boats an account is active crew on. The
// crew function's client lives in the crew area, which connects it at start; its answers and
// failures are that client's own. Unconnected, a call fails with a state error.
class CrewPreviewPort {
public:
    using ListBoats = std::function<QCoro::Task<JsonValue>(QString memberId)>;

    static CrewPreviewPort& instance();
    void connect(ListBoats listBoats) { m_listBoats = std::move(listBoats); }

    // The crew function's answer: `boats`, the workspaces the member is active crew on.
    QCoro::Task<JsonValue> listBoats(QString memberId) const;

private:
    CrewPreviewPort() = default;

    ListBoats m_listBoats;
};

} // namespace pelorin
