#pragma once

#include "app/core/row.h"
#include "app/finance/boat_expense_rules.h"

#include <QByteArray>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// A receipt the user picked: where it is and its own name. Its bytes are read when needed.
struct BoatExpenseReceipt {
    QString path;
    QString name;
};

// The boat a receipt is filed under in the drive.
struct BoatExpenseBoat {
    QString name;
    QString uuid;
};

// The work of the boat expense editor: reading picked receipts, saving an expense with its
// receipt file, deleting an expense with its receipt.
class BoatExpenseService {
public:
    BoatExpenseService() = delete;

    // The desktop's silent sign-in: the signed-in account's e-mail while the session holds a
    // drive token for it, else none.
    static std::optional<QString> silentAuthorization();
    // The picked file's bytes; StateError when it is empty or larger than 15 MiB.
    static QByteArray readReceiptFile(const QString& path);
    // Reads the receipt's date, title and amount; an unreadable receipt is a warning status,
    // never an error.
    static QCoro::Task<BoatExpenseRules::ReceiptReading> extractReceipt(BoatExpenseReceipt receipt, QString language);

    // Saves the expense row, then (with a receipt) uploads the file and records it. A failed
    // expense save throws; a receipt that could not be filed afterwards leaves the expense
    // saved and is answered as its error text.
    static QCoro::Task<std::optional<QString>> save(AccountDatabase& records, Row row,
                                                    std::optional<BoatExpenseReceipt> receipt, BoatExpenseBoat boat,
                                                    QString language);
    // Deletes the expense and its receipt record in one transaction, then moves the receipt
    // file to the drive's trash. A failed delete throws; a drive failure afterwards undoes
    // nothing and is answered as its error text.
    static QCoro::Task<std::optional<QString>> deleteExpense(AccountDatabase& records, QString uuid, qint64 boatId,
                                                             QString language);
};

} // namespace pelorin
