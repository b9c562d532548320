#pragma once

#include "app/boats/boat.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class CentredList;
class NauticalAppBar;

// The account's boats to export and the entry to import one. Every return from the transfer
// screen reloads the list and runs the caller's refresh, whatever happened there.
class BoatTransferHubScreen : public QWidget {
    Q_OBJECT
public:
    BoatTransferHubScreen(QString language, std::function<QCoro::Task<>()> refresh, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    // Reads the boats again (a newer load overtakes an older one).
    QCoro::Task<> load();
    // Opens the transfer screen of the boat, or the import alone without one.
    QCoro::Task<> openTransfer(std::optional<Boat> boat);

signals:
    void boatsLoaded();

private:
    void build();

    QString m_language;
    std::function<QCoro::Task<>()> m_refresh;
    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    bool m_loading = true;
    int m_generation = 0;
    std::vector<Boat> m_boats;
    QString m_error;
};

} // namespace pelorin
