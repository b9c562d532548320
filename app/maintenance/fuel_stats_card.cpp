/*
 * Shows the refuelling totals for a chosen year, with a picker in the title row and five figure
 * boxes below. The constructor computes the figures once through FuelStatistics. Picking a year
 * only emits yearChosen, so the owner must supply a card for the new year. The boxes stay the same
 * objects for the card's life; arrange() moves them between one and two columns as the width
 * changes.
 */
#include "app/maintenance/fuel_stats_card.h"

#include "app/core/texts.h"
#include "app/maintenance/fuel_pump_sign.h"
#include "app/maintenance/fuel_statistics.h"
#include "app/ui/app_theme.h"
#include "app/ui/elided_label.h"
#include "app/ui/plain_label.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

FuelStatsCard::FuelStatsCard(const Rows& records, int year, int currentYear, const QString& language, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("fuelStatsCard"));
    setProperty("card", true);
    const AppTheme theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);

    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(fuelPumpPixmap(22, theme.scheme.primary, devicePixelRatioF()));
    titleRow->addWidget(icon);
    titleRow->addWidget(plainLabel(pickText(language, "ΣΥΝΟΛΙΚΑ", "TOTALS"), 15, 700, theme.scheme.onSurface, this), 1);
    auto* picker = new QComboBox(this);
    picker->setObjectName(QStringLiteral("fuelStatsYear"));
    picker->addItem(pickText(language, "Όλα", "All"), FuelStatistics::kAllYears);
    for (int offered : FuelStatistics::years(records, currentYear))
        picker->addItem(QString::number(offered), offered);
    // findData gives -1 for a year that is not offered, and max turns that into index 0, the "All"
    // entry.
    picker->setCurrentIndex(std::max(0, picker->findData(year)));
    // activated fires on the user's choice only, so setting the index above does not emit
    // yearChosen.
    connect(picker, &QComboBox::activated, this,
            [this, picker](int index) { emit yearChosen(picker->itemData(index).toInt()); });
    titleRow->addWidget(picker);
    column->addLayout(titleRow);

    const FuelFigures figures = FuelStatistics::figures(records, year);
    m_figuresHolder = new QWidget(this);
    m_grid = new QGridLayout(m_figuresHolder);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(FuelStatistics::kFigureGap);
    // Order matters: arrange() puts the first four in the grid by index and gives the fifth a row
    // of its own.
    m_figures = {
        figureBox(QStringLiteral("fuelLiters"), FuelStatistics::litersText(figures.totalLiters),
                  pickText(language, "Λίτρα", "Liters"), false),
        figureBox(QStringLiteral("fuelCost"), FuelStatistics::costText(figures.totalCost),
                  pickText(language, "Κόστος", "Cost"), false),
        figureBox(QStringLiteral("fuelAvgPrice"), FuelStatistics::avgPriceText(figures.avgPrice),
                  pickText(language, "Μέση τιμή", "Average price"), false),
        figureBox(QStringLiteral("fuelConsumption"), FuelStatistics::consumptionText(figures.consumption),
                  pickText(language, "Κατανάλωση", "Consumption"), false),
        figureBox(QStringLiteral("fuelCount"), QString::number(figures.count),
                  pickText(language, "Συνολικές εγγραφές", "Total records"), true),
    };
    column->addWidget(m_figuresHolder);
    arrange();
}

QWidget* FuelStatsCard::figureBox(const QString& name, const QString& value, const QString& label, bool horizontal)
{
    const AppTheme theme = AppTheme::current();
    auto* box = new QFrame(m_figuresHolder);
    box->setObjectName(name);
    // The object name in the selector keeps the background on the box itself; QLabel is a QFrame
    // too, so a bare QFrame rule would also style the labels inside.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; }")
                           .arg(name, theme.scheme.surfaceVariant.name()));
    QLabel* valueLabel = nullptr;
    // The wide form puts label and value on one line, the other stacks the value above its label.
    if (horizontal) {
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(12, 10, 12, 10);
        line->addWidget(plainLabel(label, 13, 400, theme.scheme.onSurfaceVariant, box), 1);
        valueLabel = plainLabel(value, 15, 700, theme.scheme.onSurface, box);
        line->addWidget(valueLabel);
    } else {
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins(12, 10, 12, 10);
        stack->setSpacing(2);
        auto* shown = new ElidedLabel(value, box);
        shown->setStyleSheet(
            QStringLiteral("color: %1; font-size: 16px; font-weight: 700;").arg(theme.scheme.onSurface.name()));
        valueLabel = shown;
        stack->addWidget(shown);
        stack->addWidget(plainLabel(label, 12, 400, theme.scheme.onSurfaceVariant, box));
    }
    valueLabel->setObjectName(QStringLiteral("figureValue"));
    return box;
}

// Places the boxes for the present width. It runs once at the end of construction and again on
// each resize.
void FuelStatsCard::arrange()
{
    // The card's own width stands in while the holder has none.
    const int columns = FuelStatistics::columns(m_figuresHolder->width() > 0 ? m_figuresHolder->width() : width());
    // Most resizes do not cross the two-column limit, and the grid is then left as it is.
    if (columns == m_columns)
        return;
    m_columns = columns;
    // removeWidget only takes a box out of the grid; it stays a child of the holder and can be
    // added again.
    for (QWidget* figure : m_figures)
        m_grid->removeWidget(figure);
    // With two columns, box 3 lands in row 1, column 1; with one column, in row 3, column 0.
    for (int i = 0; i < 4; ++i)
        m_grid->addWidget(m_figures[i], i / columns, i % columns);
    // The fifth box goes below the other four and spans the full width: row 2 across two columns,
    // or row 4 in one.
    m_grid->addWidget(m_figures[4], 4 / columns + (4 % columns ? 1 : 0), 0, 1, columns);
    // The grid remembers stretch factors, so column 1 must be set back to 0 when only one column
    // is used, or it would still claim half the width.
    for (int c = 0; c < 2; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
}

void FuelStatsCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    arrange();
}

} // namespace pelorin
