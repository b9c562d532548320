#pragma once

#include "app/dashboard/financial_overview.h"
#include "app/dashboard/overview_chart.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

class DashboardModel;

// A ring chart of slices against a total, with two lines of text in its middle.
class OverviewRingChart : public QWidget {
    Q_OBJECT
public:
    OverviewRingChart(std::vector<OverviewSlice> slices, qint64 total, QColor track, QString caption, QString amount,
                      QColor amountColour, QWidget* parent = nullptr);

    const std::vector<OverviewArc>& arcs() const { return m_arcs; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<OverviewArc> m_arcs;
    QColor m_track;
    QString m_caption, m_amount;
    QColor m_amountColour;
};

// The yearly financial overview of the dashboard: a header band with the year and the totals,
// the income and expense rings, and the breakdown panel one of them opens. The open panel is
// the dashboard's, so that it survives the card being rebuilt.
class FinancialOverviewCard : public QFrame {
    Q_OBJECT
public:
    // panel: none, "income" or "expenses".
    FinancialOverviewCard(const DashboardModel& model, QString boatName, std::optional<QString> panel,
                          QWidget* parent = nullptr);

signals:
    void panelToggled(const QString& panel);
    void yearChosen(int year);
    // A tap on the card outside its year chooser and ring toggles.
    void opened();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildFull(const FinancialOverview& overview);
    QWidget* buildHeader(const FinancialOverview& overview);
    QWidget* buildPanel(const FinancialOverview& overview, const std::vector<OverviewSlice>& expenses,
                        qint64 expenseTotal);
    QWidget* legendItem(const OverviewSlice& slice, qint64 expenseTotal, QWidget* parent);

    const DashboardModel& m_model;
    const QString m_boatName;
    const std::optional<QString> m_panel;
};

} // namespace pelorin
