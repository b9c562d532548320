#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace pelorin {

class DashboardScreen;

// The account button of the dashboard's bar and the menu it opens: the fleet, companies, backup
// and transfer, the settings pages, the expiry window, and inside a shared boat its tasks and
// the refresh of its data. Every entry runs after the sheet has closed, only while the
// dashboard is still there.
class DashboardAccountMenu {
public:
    static QToolButton* makeButton(DashboardScreen* screen, const QString& lang, QWidget* parent);
};

} // namespace pelorin
