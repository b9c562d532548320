#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace pelorin {

// The board's pages show the advertisements of a placement. The panel lives with the marine
// services, which the shell connects at start. Unconnected, making a panel fails with a state
// error.
class CommunityAdsPort {
public:
    using MakePanel = std::function<QWidget*(QString placement, QWidget* parent)>;

    static CommunityAdsPort& instance();
    void connect(MakePanel makePanel) { m_makePanel = std::move(makePanel); }

    // The panel of that placement ("featured" on the board), a child of parent.
    QWidget* panel(QString placement, QWidget* parent) const;

private:
    CommunityAdsPort() = default;

    MakePanel m_makePanel;
};

} // namespace pelorin
