#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// The emergency hub shows the MAYDAY or PAN PAN radio script over itself. The script lives with
// the nautical references, above the hub, which the shell connects at start. Unconnected, a call
// fails with a state error.
class SosRadioScriptPort {
public:
    // Completes when the script is closed.
    using Present = std::function<QCoro::Task<>(QWidget* over, bool mayday, QString boatName)>;

    static SosRadioScriptPort& instance();
    void connect(Present present) { m_present = std::move(present); }

    QCoro::Task<> present(QWidget* over, bool mayday, QString boatName) const;

private:
    SosRadioScriptPort() = default;

    Present m_present;
};

} // namespace pelorin
