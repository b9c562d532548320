/*
 * Holds the rules behind the medicine editor as free functions without state: what a code stands
 * for, which quantities are allowed, what the required-quantity card says, and how expiry dates
 * are stored, read, shown and limited. The current time comes in as an argument where it is
 * needed, so a result can be repeated.
 */
#include "app/medical_kit/medicine_details_rules.h"

#include "app/core/iso_timestamp.h"
#include "app/core/texts.h"

#include <QTime>
#include <algorithm>

namespace pelorin {

MedicalItemKind medicalItemKind(const QString& code)
{
    const QString upper = code.toUpper();
    if (upper.startsWith(QLatin1Char('A')))
        return MedicalItemKind::Antidote;
    if (upper.startsWith(QLatin1Char('Y')))
        return MedicalItemKind::Equipment;
    // Codes with other first letters, and an empty code, count as medicines.
    return MedicalItemKind::Medicine;
}

QString medicalCategoryOf(const QString& code)
{
    switch (medicalItemKind(code)) {
    case MedicalItemKind::Antidote:
        return QStringLiteral("antidotes");
    case MedicalItemKind::Equipment:
        return QStringLiteral("medical_supplies");
    case MedicalItemKind::Medicine:
        break;
    }
    return QStringLiteral("medicines");
}

bool medicalQuantityInRange(qint64 quantity)
{
    return quantity >= 0 && quantity <= kMedicalQuantityMax;
}

RequiredQuantityCard requiredQuantityCard(const MedicineDetailsArguments& item)
{
    const QString& language = item.language;
    const QString heading = pickText(language, "Απαιτούμενη ποσότητα στο σκάφος", "Required quantity on board");
    // Both conditions are needed: an antidote without either timed quantity gets the plain heading
    // with its single number.
    const bool variants = medicalItemKind(item.code) == MedicalItemKind::Antidote
        && (item.requiredQuantity2to24h || item.requiredQuantityUnder2h);
    if (!variants)
        return {heading + QStringLiteral(": ") + QString::number(item.requiredQuantity), std::nullopt, {}};
    RequiredQuantityCard card{heading, std::nullopt, {}};
    // The note explains a choice between two quantities, so it is left out when one is absent or
    // the shorter time holds a dash. With "4" and "-" both lines appear, but no note.
    if (item.requiredQuantity2to24h && item.requiredQuantityUnder2h
        && *item.requiredQuantityUnder2h != QLatin1String("-"))
        card.note = pickText(
            language,
            "Όταν εμφανίζονται δύο ποσότητες, η απαιτούμενη ποσότητα εξαρτάται από τον χρόνο που χρειάζεται ώστε ο "
            "ασθενής να μπορέσει να νοσηλευτεί στη στεριά.",
            "When two quantities are shown, the required quantity depends on the time until the patient can "
            "receive hospital care ashore.");
    const QString dash = QStringLiteral("-");
    // Both lines are added even when one quantity is absent, 2–24 hours first, because the screen
    // names its labels by position.
    card.variantLines << pickText(language, "Αν η νοσηλεία στη στεριά είναι σε 2–24 ώρες: ",
                                  "If hospital care ashore is in 2–24 hours: ")
            + item.requiredQuantity2to24h.value_or(dash)
                      << pickText(language, "Αν η νοσηλεία στη στεριά είναι σε λιγότερο από 2 ώρες: ",
                                  "If hospital care ashore is in less than 2 hours: ")
            + item.requiredQuantityUnder2h.value_or(dash);
    return card;
}

QString medicineExpiryStored(const QDate& day)
{
    return IsoTimestamp(QDateTime(day, QTime(0, 0), Qt::LocalTime)).toIsoString();
}

std::optional<QDate> medicineExpiryParsed(const SqlValue& stored)
{
    const std::optional<QString> text = stored.textOrNull();
    if (!text || text->isEmpty())
        return std::nullopt;
    const std::optional<IsoTimestamp> parsed = IsoTimestamp::tryParse(*text);
    if (!parsed || !parsed->isValid())
        return std::nullopt;
    // The moment is turned to local time before the date is taken. In a zone two hours ahead of
    // UTC, a stamp of 22:00 UTC on 30 June is midnight of 1 July, and 1 July is the day meant.
    return parsed->dateTime().toLocalTime().date();
}

QString medicineExpiryShown(const QDate& day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

MedicineExpiryRange medicineExpiryRange(const std::optional<QDate>& current, const QDateTime& now)
{
    const int year = now.toLocalTime().date().year();
    const QDate first(year - 5, 1, 1);
    const QDate last(year + 10, 1, 1);
    const QDate wanted = current.value_or(now.toLocalTime().date());
    // In 2025 the span is 1 January 2020 to 1 January 2035, so a current expiry of 15 March 2036
    // opens the picker on 1 January 2035.
    return {first, last, std::clamp(wanted, first, last)};
}

} // namespace pelorin
