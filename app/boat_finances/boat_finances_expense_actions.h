#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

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

// The page's expense flows: the boat expense editor and the deletion of an expense with its
// receipt record and drive file. The page owns them.
class BoatFinancesExpenses {
public:
    explicit BoatFinancesExpenses(BoatFinancesScreen* screen) : m_screen(screen) { }

    QCoro::Task<> editExpense(std::optional<Row> row = std::nullopt);
    QCoro::Task<> confirmDeleteOtherExpense(Row row);

private:
    BoatFinancesScreen* m_screen;
};

} // namespace pelorin
