#pragma once

#include "app/core/row.h"

#include <QDate>
#include <QString>
#include <optional>

namespace pelorin {

// The texts of the boat expense editor and its choices, started from a stored row or empty.
struct BoatExpenseForm {
    std::optional<Row> row; // the expense being edited; none for a new one
    QString expenseDate;
    QString title;
    QString category;
    QString amount;
    QString notes;
    QString categoryChoice; // "" (nothing chosen), a category's Greek name or the custom choice
    QString receiptType; // "", "invoice" or "receipt"

    static BoatExpenseForm start(const std::optional<Row>& row, const QDate& today);
    // The custom choice empties the category text; a fixed category sets it to its Greek name.
    void chooseCategory(const QString& choice);
    // The row to save: the edited row's uuid and boat, else newUuid and boatId; the texts
    // trimmed and the amount in hundredths. Only for a form that canSave().
    Row toRow(qint64 boatId, const QString& newUuid) const;
};

} // namespace pelorin
