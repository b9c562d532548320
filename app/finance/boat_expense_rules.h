#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace pelorin {

struct BoatExpenseForm;

// The checks and conversions of the boat expense editor; language is an argument.
namespace BoatExpenseRules {

// Picked receipts are 1 byte to 15 MiB.
constexpr qint64 kMaxReceiptBytes = 15728640;

// A date typed as YYYY-MM-DD (ASCII digits) that names a real day; 2024-02-30 is refused.
std::optional<QDate> readDate(const QString& text);
// The amount in hundredths: trimmed, every "," read as ".", a finite number not below zero,
// rounded with halves away from zero; none when it does not read or its hundredths do not fit
// a 64-bit integer.
std::optional<qint64> amountCents(const QString& text);
// Date, title, category and amount all hold.
bool canSave(const BoatExpenseForm& form);
QString checkFieldsText(const QString& language);

bool receiptSizeAllowed(qint64 bytes);
// "application/pdf", "image/png" or, for any other extension, "image/jpeg".
QString receiptMimeType(const QString& fileName);
bool isPdf(const QString& fileName);

// What a receipt reading gives the form: the status line and the recognized values.
struct ReceiptReading {
    QString message;
    bool warning = true;
    std::optional<QString> title;
    std::optional<QString> date; // YYYY-MM-DD
    std::optional<QString> amount; // the amount field's text
};
// From the reader's result map ("title", "date", "total").
ReceiptReading readingOf(const QVariantMap& result, const QString& language);
// The reading of a receipt the reader could not read.
ReceiptReading unreadable(const QString& language);
// Fills the form as a reading says: a title only into an empty title, date and amount always.
void applyReading(BoatExpenseForm& form, const ReceiptReading& reading);

} // namespace BoatExpenseRules

} // namespace pelorin
