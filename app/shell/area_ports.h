#pragma once

namespace pelorin {

// Connects every port through which a lower area or a shared widget reaches an area above it,
// and lists the steps of a session's end in the order they run. Called once at start (and by
// each test's set-up).
class AreaPorts {
public:
    static void connect();
};

} // namespace pelorin
