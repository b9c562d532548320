#pragma once

#include <QString>
#include <QtGlobal>

namespace pelorin {

class Row;

// The money figures of one charter row, in integer cents, computed once from the row.
// Construction reads the amount columns strictly and throws FormatError on the first bad
// value; validateForSave() adds the two payment rules a charter must meet before it is stored.
class CharterPaymentTotals {
public:
    explicit CharterPaymentTotals(const Row& row);

    qint64 gross() const { return m_gross; }
    qint64 commission() const { return m_commission; }
    qint64 estimatedCommission() const { return m_estimatedCommission; }
    bool hasActualWithholding() const { return m_hasActualWithholding; }
    qint64 received() const { return m_received; }
    qint64 balance() const { return m_balance; }
    qint64 platformPaid() const { return m_platformPaid; }
    qint64 costs() const { return m_costs; }
    qint64 net() const { return m_net; }

    // Throws FormatError when the platform keeps back more than the customer paid through it,
    // or when the payments exceed the charter total (checked in that order).
    void validateForSave() const;

private:
    qint64 m_gross = 0;
    qint64 m_commission = 0;
    qint64 m_estimatedCommission = 0;
    bool m_hasActualWithholding = false;
    qint64 m_received = 0;
    qint64 m_balance = 0;
    qint64 m_platformPaid = 0;
    qint64 m_costs = 0;
    qint64 m_net = 0;
};

// A typed amount in hundredths of a euro: blanks trimmed, "," read as ".", empty meaning 0.
// FormatError "Enter a non-negative number with up to 2 decimals" for anything but digits with
// up to two decimals, and "Amount is too large" when the hundredths leave the integer range.
qint64 parseCharterHundredths(const QString& text);

} // namespace pelorin
