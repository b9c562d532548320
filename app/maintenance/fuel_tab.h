#pragma once

#include "app/core/row.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

namespace pelorin {

// The Fuel tab of the maintenance screen: the statistics card, one card per refuelling
// (newest first), "NEW FUEL" and the guarded delete. Its read is keyed by the screen's refresh
// tick; every change it makes asks the screen for a new tick. The year of the statistics
// lives as long as the tab.
class FuelTab : public QWidget {
    Q_OBJECT
public:
    FuelTab(qint64 boatId, QString language, QWidget* parent);

    void readForTick(int tick);
    // The new-fuel dialog, then the record, the main engine's raise and a new tick.
    QCoro::Task<> addFuelRecord();
    QCoro::Task<> confirmDeleteFuel(qint64 recordId);

    int statsYear() const { return m_statsYear; }
    // None while the read runs; empty after a failed read.
    const std::optional<Rows>& records() const { return m_rows; }

signals:
    // Every tab to read again: the user asked to refresh.
    void readAgainRequested();

private:
    QCoro::Task<> readTick(int tick);
    void build();
    QWidget* buildList(QWidget* parent);

    const qint64 m_boatId;
    const QString m_language;
    int m_statsYear;
    int m_tick = -1;
    std::optional<Rows> m_rows;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QPushButton> m_addButton;
};

} // namespace pelorin
