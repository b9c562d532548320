#pragma once

#include "app/core/row.h"

#include <QString>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace pelorin {

class BoatFinancesScreen;

// "New boat expense", which opens the editor for a new expense; null without the right to
// create expenses.
QPushButton* newExpenseButton(BoatFinancesScreen* screen, const QString& language, const QString& objectName,
                              QWidget* parent);
// Makes an expense card open its expense in the editor and, with the right to delete
// expenses, adds the delete icon at the end of its row.
void addExpenseCardActions(BoatFinancesScreen* screen, const QString& language, const Row& row, QFrame* card,
                           QHBoxLayout* layout);

} // namespace pelorin
