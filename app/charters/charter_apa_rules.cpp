/*
 * Sums a charter's APA entries, words them for the screen and the statement, and turns typed input
 * into a row to store. An entry's kind string drives nearly all of it: it picks the sums an entry
 * joins, its sign and whether it can be deleted. The functions keep no state and can be called in
 * any order. Input that does not parse leaves as a FormatError carrying an English and a Greek
 * text.
 */
#include "app/charters/charter_apa_rules.h"

#include "app/core/errors.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/finance/charter_payment_totals.h"
#include "app/finance/finance_support.h"

namespace pelorin {

CharterApaFigures CharterApaFigures::of(const std::vector<CharterApaEntry>& entries)
{
    CharterApaFigures figures;
    for (const CharterApaEntry& entry : entries) {
        const QString& kind = entry.kind;
        const qint64 amount = entry.amountCents;
        // An initial entry joins two sums, so topups() can be derived as received minus agreed.
        // Initial 100000, top-up 50000, expense 120000 and refund 10000 give received 150000,
        // topups 50000 and settlement 20000, which is 200.00 due to the client. A kind outside
        // these four changes no sum.
        if (kind == QLatin1String("initial")) {
            figures.agreed += amount;
            figures.received += amount;
        } else if (kind == QLatin1String("topup")) {
            figures.received += amount;
        } else if (kind == QLatin1String("expense")) {
            figures.expenses += amount;
        } else if (kind == QLatin1String("refund")) {
            figures.refunded += amount;
        }
    }
    return figures;
}

const QStringList& CharterApaRules::expenseCategories()
{
    // Each key needs a row in the label table of categoryName, or the list shows the bare key.
    static const QStringList keys{
        QStringLiteral("fuel"),       QStringLiteral("supermarket"), QStringLiteral("provisioning_fee"),
        QStringLiteral("provisions"), QStringLiteral("berthing"),    QStringLiteral("utilities"),
        QStringLiteral("transport"),  QStringLiteral("other")};
    return keys;
}

QString CharterApaRules::categoryName(const QString& key, const QString& language)
{
    struct Label {
        const char* key;
        const char* greek;
        const char* english;
    };
    static const Label kLabels[] = {
        {"fuel", "Καύσιμα", "Fuel"},
        {"supermarket", "Super Market", "Supermarket"},
        {"provisioning_fee", "Provisioning Fee", "Provisioning fee"},
        {"provisions", "Τροφοδοσία", "Provisions"},
        {"berthing", "Λιμενικά", "Berthing"},
        {"utilities", "Παροχές", "Utilities"},
        {"transport", "Μεταφορές", "Transport"},
        {"other", "Άλλα", "Other"},
        {"initial", "Αρχικό APA", "Initial APA"},
        {"topup", "Επιπλέον κατάθεση", "Top-up"},
        {"refund", "Επιστροφή πελάτη", "Client refund"},
    };
    // The last three rows of the table are no expense categories; they label entries whose
    // category repeats their kind, as newEntry stores it for a top-up.
    for (const Label& label : kLabels) {
        if (key == QLatin1String(label.key))
            return pickText(language, label.greek, label.english);
    }
    return key;
}

QString CharterApaRules::settlementLabel(__int128 settlement, const QString& language)
{
    if (settlement > 0)
        return pickText(language, "Προς επιστροφή στον πελάτη", "Refund due to client");
    if (settlement < 0)
        return pickText(language, "Οφειλή πελάτη προς το σκάφος", "Client owes the yacht");
    return pickText(language, "Εκκαθαρισμένο APA", "APA settled");
}

QString CharterApaRules::money(__int128 hundredths)
{
    return Money::widePlainText(hundredths);
}

QString CharterApaRules::dateText(const QString& stored)
{
    // Only a plain calendar date: a longer stamp is shown as it was stored.
    const QDate date = stored.size() == 10 ? QDate::fromString(stored, Qt::ISODate) : QDate();
    if (!date.isValid())
        return stored;
    // Day and month are padded to two digits: "2024-03-07" becomes "07/03/2024". Ten characters
    // that form no real date, such as "2024-02-30", have already been returned unchanged.
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

bool CharterApaRules::positive(const CharterApaEntry& entry)
{
    return entry.kind == QLatin1String("initial") || entry.kind == QLatin1String("topup");
}

bool CharterApaRules::deletable(const CharterApaEntry& entry)
{
    return entry.kind == QLatin1String("topup") || entry.kind == QLatin1String("expense");
}

QString CharterApaRules::cardSubtitle(const CharterApaEntry& entry, const QString& language)
{
    QStringList parts{entry.location, entry.description};
    const QString& reference = entry.receiptReference;
    if (!reference.isEmpty())
        parts << pickText(language, "Παραστατικό", "Receipt") + QStringLiteral(": ") + reference;
    // Empty parts go before the join, or they would leave stray bullets. No location, description
    // "Diesel" and reference "A12" give "Diesel • Receipt: A12" in English.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" • "));
}

qint64 CharterApaRules::initialAmount(const QString& typed)
{
    // Only the parser's FormatError is replaced, so that the message names the field; any other
    // exception passes through.
    try {
        return parseCharterHundredths(typed.trimmed());
    } catch (const FormatError&) {
        throw FormatError(QStringLiteral("Enter a valid initial APA."),
                          QStringLiteral("Συμπλήρωσε έγκυρο αρχικό APA."));
    }
}

Row CharterApaRules::newEntry(const CharterApaEntryForm& form)
{
    // Built once because two checks throw it: text that does not parse, and a parsed amount below
    // one cent. The second is needed since empty text can parse as 0.
    const FormatError invalid(QStringLiteral("Enter a valid amount."), QStringLiteral("Συμπλήρωσε έγκυρο ποσό."));
    qint64 cents = 0;
    try {
        cents = parseCharterHundredths(form.amount.trimmed());
    } catch (const FormatError&) {
        throw invalid;
    }
    if (cents < 1)
        throw invalid;
    // Any kind other than "topup" is stored as an expense. A top-up ignores the form's category
    // and takes its kind instead.
    const bool expense = form.kind != QLatin1String("topup");
    const QString kind = expense ? QStringLiteral("expense") : QStringLiteral("topup");
    return Row{{QStringLiteral("uuid"), FinanceSupport::newUuid()},
               {QStringLiteral("charter_uuid"), form.charterUuid},
               {QStringLiteral("kind"), kind},
               {QStringLiteral("category"), expense ? form.category : kind},
               {QStringLiteral("entry_date"), form.date.toString(Qt::ISODate).left(10)},
               {QStringLiteral("description"), form.description.trimmed()},
               {QStringLiteral("receipt_reference"), form.receiptReference.trimmed()},
               {QStringLiteral("location"), form.location.trimmed()},
               {QStringLiteral("amount_cents"), cents}};
}

} // namespace pelorin
