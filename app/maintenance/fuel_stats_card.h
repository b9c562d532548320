#pragma once

#include "app/core/row.h"

#include <QFrame>
#include <QString>
#include <vector>

class QGridLayout;

namespace pelorin {

// The "TOTALS" card at the top of the Fuel tab: the figures of the chosen year's refuellings
// (or all years), two columns from 260 points of width, one below.
class FuelStatsCard : public QFrame {
    Q_OBJECT
public:
    FuelStatsCard(const Rows& records, int year, int currentYear, const QString& language, QWidget* parent);

signals:
    void yearChosen(int year);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* figureBox(const QString& name, const QString& value, const QString& label, bool horizontal);
    void arrange();

    QWidget* m_figuresHolder = nullptr;
    QGridLayout* m_grid = nullptr;
    std::vector<QWidget*> m_figures;
    int m_columns = 0;
};

} // namespace pelorin
