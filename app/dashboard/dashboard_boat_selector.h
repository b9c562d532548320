#pragma once

#include <QWidget>
#include <vector>

namespace pelorin {

class Boat;

// The fleet above the counters: a header with the number of boats that opens and closes the
// strip of boat cards, the current boat marked. Built afresh with each dashboard build.
class DashboardBoatSelector : public QWidget {
    Q_OBJECT
public:
    DashboardBoatSelector(const std::vector<Boat>& boats, qint64 currentBoatId, bool expanded, QWidget* parent);

signals:
    // The header was pressed: the strip is to open or close.
    void toggled();
    // Another boat's card was pressed.
    void boatChosen(const Boat& boat);
};

} // namespace pelorin
