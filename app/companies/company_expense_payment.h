#pragma once

#include "app/core/row.h"

#include <QString>
#include <vector>

namespace pelorin {

// One payment against a company expense as the detail screen, its cards and the payment form
// read it; NULL texts read empty.
struct CompanyExpensePayment {
    QString uuid;
    qint64 amountCents = 0;
    QString paymentDate;
    QString paymentMethod;
    QString notes;
    QString cancelledAt;
    QString cancellationReason;

    bool cancelled() const { return !cancelledAt.isEmpty(); }

    static CompanyExpensePayment fromRow(const Row& row);
    static std::vector<CompanyExpensePayment> fromRows(const Rows& rows);
};

} // namespace pelorin
