#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace pelorin {

class DashboardModel;

// The counters above the attention list, as many as the boat's rights (read through `rights`,
// a widget of the dashboard) let it show: expired and expiring documents and medical items,
// medical shortages, maintenance. The chosen one is marked; `chosen` runs with a pressed
// counter's key.
class DashboardCounterSection {
public:
    static QWidget* build(const DashboardModel& model, const QObject* rights,
                          std::function<void(const QString&)> chosen, QWidget* parent);
};

} // namespace pelorin
