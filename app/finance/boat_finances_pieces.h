#pragma once

#include "app/finance/boat_finances_data.h"
#include "app/finance/boat_finances_icons.h"

#include <QColor>
#include <QLabel>
#include <QString>

namespace pelorin {

class BoatFinancesScreen;
struct AppTheme;
struct BoatFinancesFigures;

// What the builders of the page's pieces read: the screen (for its pickers and permissions)
// and the figures of one build.
struct FinancePageContext {
    BoatFinancesScreen* screen;
    QString language;
    const BoatFinancesData& data;
    const BoatFinancesSelection& selection;
    const BoatFinancesFigures& figures;
};

// Teal for money in hand, green for a target met: the page's two colours beside the theme's.
QColor financeTeal(const AppTheme& theme);
QColor financeGreen(const AppTheme& theme);

// A figure: its label (at most two lines) over its amount.
QWidget* financeTile(const QString& objectName, const QString& label, const QString& amount, const QColor& colour,
                     QWidget* parent);
// A titled block with a sign, for the charters mode's figures.
QWidget* financeInlineSection(const QString& objectName, FinanceSign sign, const QString& title, QWidget* content,
                              QWidget* parent);
// A ledger's sign, title and a badge with its number of rows.
QWidget* ledgerHeading(const QString& objectName, FinanceSign sign, const QString& title, int count, QWidget* parent);
// The card of a ledger without rows: a large sign, a title and a hint.
QWidget* emptyLedger(const QString& objectName, FinanceSign sign, const QString& title, const QString& hint,
                     QWidget* parent);
// How many charters the figures beside it leave out; null when none.
QLabel* leftOutNote(const QString& language, int count, QWidget* parent);
// A small note under figures.
QLabel* financeNote(const QString& text, QWidget* parent);

} // namespace pelorin
