/*
 * Checks what the user typed into an expense and turns a receipt reader's result into values for
 * the same form. readingOf passes the recognized date and total through readDate and amountCents,
 * the checks that canSave applies to typed text. applyReading then copies the accepted values into
 * the form. The functions keep no state between calls.
 */
#include "app/finance/boat_expense_rules.h"

#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/finance/boat_expense_form.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace pelorin::BoatExpenseRules {

namespace {

// QVariant would also convert a text such as "12.50" to a double; testing the type keeps texts
// out.
bool expenseReadingIsNumber(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong
        || type == QMetaType::Float;
}

} // namespace

std::optional<QDate> readDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    // The pattern has fixed the positions of year, month and day, so the slices hold digits only.
    // "2024-02-30" passes the pattern and is refused by isValid.
    const QDate date(trimmed.left(4).toInt(), trimmed.mid(5, 2).toInt(), trimmed.mid(8, 2).toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<qint64> amountCents(const QString& text)
{
    const std::optional<Money> amount = Money::parse(text);
    if (!amount)
        return std::nullopt;
    return amount->cents();
}

bool canSave(const BoatExpenseForm& form)
{
    // The amount is tested for having been read, not for its value, so an expense of 0 can be
    // saved.
    return readDate(form.expenseDate) && !form.title.trimmed().isEmpty() && !form.category.trimmed().isEmpty()
        && amountCents(form.amount);
}

QString checkFieldsText(const QString& language)
{
    return pickText(language, "Έλεγξε ημερομηνία, περιγραφή και ποσό.", "Check date, title and amount.");
}

bool receiptSizeAllowed(qint64 bytes)
{
    // An empty file is refused; 15728640 bytes still pass and 15728641 do not.
    return bytes >= 1 && bytes <= kMaxReceiptBytes;
}

QString receiptMimeType(const QString& fileName)
{
    // The suffix is what follows the last dot, in lower case: "scan.PDF" counts as pdf and
    // "scan.pdf.png" as png.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (extension == QLatin1String("png"))
        return QStringLiteral("image/png");
    return QStringLiteral("image/jpeg");
}

bool isPdf(const QString& fileName)
{
    return QFileInfo(fileName).suffix().toLower() == QLatin1String("pdf");
}

ReceiptReading readingOf(const QVariantMap& result, const QString& language)
{
    ReceiptReading reading;
    const QVariant title = result.value(QStringLiteral("title"));
    // A blank title counts as not recognized. An accepted one keeps its outer spaces, which toRow
    // trims on saving.
    if (title.typeId() == QMetaType::QString && !title.toString().trimmed().isEmpty())
        reading.title = title.toString();
    const QVariant date = result.value(QStringLiteral("date"));
    if (date.typeId() == QMetaType::QString) {
        if (const std::optional<QDate> read = readDate(date.toString()))
            reading.date = read->toString(QStringLiteral("yyyy-MM-dd"));
    }
    const QVariant total = result.value(QStringLiteral("total"));
    // Unlike a typed amount, a total of 0 counts as not recognized. A total of 12.5 gives the text
    // "12.50", with two decimals whatever the language.
    if (expenseReadingIsNumber(total) && total.toDouble() > 0 && amountCents(QString::number(total.toDouble(), 'f', 2)))
        reading.amount = QString::number(total.toDouble(), 'f', 2);

    QStringList missing;
    if (!reading.title)
        missing << pickText(language, "τίτλος", "title");
    if (!reading.date)
        missing << pickText(language, "ημερομηνία", "date");
    if (!reading.amount)
        missing << pickText(language, "ποσό", "amount");
    // One missing value is enough for a warning: if only the title was read, the message names
    // date and amount.
    reading.warning = !missing.isEmpty();
    reading.message = missing.isEmpty()
        ? pickText(language, "Αναγνωρίστηκαν τίτλος, ημερομηνία και ποσό. Έλεγξε τα στοιχεία πριν την αποθήκευση.",
                   "Title, date and amount recognized. Review before saving.")
        : pickText(language, "Δεν αναγνωρίστηκαν: ", "Not recognized: ") + missing.join(QStringLiteral(", "))
            + pickText(language, ". Συμπλήρωσέ τα χειροκίνητα και έλεγξε τα υπόλοιπα.",
                       ". Fill them in manually and review the other fields.");
    return reading;
}

ReceiptReading unreadable(const QString& language)
{
    // The warning flag keeps its default of true and the three values stay empty, so applying this
    // reading changes no field.
    ReceiptReading reading;
    reading.message = pickText(
        language, "Δεν ήταν δυνατή η ανάγνωση του παραστατικού. Συμπλήρωσε χειροκίνητα τίτλο, ημερομηνία και ποσό.",
        "Could not read receipt. Enter title, date and amount manually.");
    return reading;
}

void applyReading(BoatExpenseForm& form, const ReceiptReading& reading)
{
    // A typed title wins over the recognized one. The date cannot be treated that way, since a new
    // form already starts with today's date and is never empty at first.
    if (reading.title && form.title.trimmed().isEmpty())
        form.title = *reading.title;
    if (reading.date)
        form.expenseDate = *reading.date;
    if (reading.amount)
        form.amount = *reading.amount;
}

} // namespace pelorin::BoatExpenseRules
