#pragma once

#include "app/dashboard/unified_shared_boat_screen.h"

namespace pelorin {

// A shared workspace opened from the fleet or the crew home: the member's own view, no preview.
class SharedBoatScreen : public UnifiedSharedBoatScreen {
    Q_OBJECT
public:
    explicit SharedBoatScreen(JsonValue workspace, QWidget* parent = nullptr);

    static QWidget* fromRoute(const QVariant& arguments);
};

} // namespace pelorin
