#pragma once

namespace pelorin {

// The receiver of assistance incidents. The root starts it once per process; the incident
// polling and position sharing come with the assistance network.
class MarivoAlerts {
public:
    static MarivoAlerts& instance();

    // Acts once per process; a later call does nothing.
    void start();
    bool isStarted() const { return m_started; }

private:
    MarivoAlerts() = default;
    bool m_started = false;
};

} // namespace pelorin
