#pragma once

#include <QToolButton>

namespace pelorin {

// The app bar's way into the boat's emergency hub: "SOS" in white on a dark red disc, the same
// in both themes, like a distress sign.
class DashboardSosButton : public QToolButton {
    Q_OBJECT
public:
    DashboardSosButton(const QString& language, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pelorin
