#pragma once

#include "app/core/row.h"
#include "app/finance/charter_payment_totals.h"

#include <QString>
#include <exception>
#include <optional>
#include <vector>

namespace pelorin {

// The records the yearly overview counts, read as leniently as the dashboard reads every
// record: a number may be held as text ("12,5" too), an amount that does not read is 0 and is
// rounded half away from zero, a NULL text reads as empty. Dates stay as stored, since the
// overview judges them itself.

struct OverviewCharter {
    std::optional<double> boatId;
    QString startDate;
    std::optional<QString> uuid;
    qint64 grossCents = 0;
    qint64 dieselCents = 0;
    // Supermarket, diesel, laundry, sailor, skipper and other costs together.
    qint64 runningCents = 0;
    qint64 cleaningCents = 0;
    QString cleaningPaidBy;

    // The charter's payment figures. They are read strictly, so a bad stored amount throws its
    // FormatError here, when the charter is counted, not when it is read.
    const CharterPaymentTotals& payments() const;

    static OverviewCharter fromRow(const Row& row);
    static std::vector<OverviewCharter> fromRows(const Rows& rows);

private:
    std::optional<CharterPaymentTotals> m_payments;
    std::exception_ptr m_paymentsError;
};

// A boat expense or a company expense assigned to a boat.
struct OverviewExpense {
    std::optional<double> boatId;
    QString boatUuid;
    QString expenseDate;
    qint64 amountCents = 0;
    QString category, title, description, notes, vendor;

    static OverviewExpense fromRow(const Row& row);
    static std::vector<OverviewExpense> fromRows(const Rows& rows);
};

struct OverviewFuel {
    QString fuelDate;
    std::optional<double> totalCost; // euros
    std::optional<double> liters;
    std::optional<double> pricePerLiter;

    static OverviewFuel fromRow(const Row& row);
    static std::vector<OverviewFuel> fromRows(const Rows& rows);
};

struct OverviewService {
    QString serviceDate;
    std::optional<double> cost; // euros

    static OverviewService fromRow(const Row& row);
    static std::vector<OverviewService> fromRows(const Rows& rows);
};

// A charter's direct cash receipt.
struct OverviewReceipt {
    QString charterUuid;
    qint64 amountCents = 0;

    static OverviewReceipt fromRow(const Row& row);
    static std::vector<OverviewReceipt> fromRows(const Rows& rows);
};

} // namespace pelorin
