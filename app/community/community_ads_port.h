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
    using RelabelPanel = std::function<void(QWidget* panel)>;

    static CommunityAdsPort& instance();
    void connect(MakePanel makePanel, RelabelPanel relabelPanel)
    {
        m_makePanel = std::move(makePanel);
        m_relabelPanel = std::move(relabelPanel);
    }

    // The panel of that placement ("featured" on the board), a child of parent.
    QWidget* panel(QString placement, QWidget* parent) const;
    // The panel's texts again in the current language, without asking the cloud.
    void relabel(QWidget* panel) const;

private:
    CommunityAdsPort() = default;

    MakePanel m_makePanel;
    RelabelPanel m_relabelPanel;
};

} // namespace pelorin
