/*
 * Holds the rules behind the kit list, free of widgets and database calls: rows become holdings by
 * code, an expiry date becomes a worded and coloured badge, and a typed name becomes its stored
 * form. The current time is passed in, so nothing here reads the clock.
 */
#include "app/medical_kit/medical_kit_list_rules.h"

#include "app/core/texts.h"
#include "app/medical_kit/medicine_details_rules.h"

namespace pelorin {

QHash<QString, MedicalKitHolding> medicalKitHoldings(const Rows& rows)
{
    QHash<QString, MedicalKitHolding> holdings;
    for (const Row& row : rows) {
        const QString code = row.value(QStringLiteral("catalog_code")).toText();
        if (code.isEmpty())
            continue;
        // insert overwrites the earlier value, so rows of one code with quantities 2 and then 5
        // leave 5, not 7.
        holdings.insert(code,
                        MedicalKitHolding{row.value(QStringLiteral("quantity")).toInt(),
                                          row.value(QStringLiteral("product_name")).toText(),
                                          medicineExpiryParsed(row.value(QStringLiteral("expiry_date")))});
    }
    return holdings;
}

MedicalExpiryBadge medicalExpiryBadge(const std::optional<QDate>& expiry, const QDateTime& now, const QString& language)
{
    if (!expiry)
        return {MedicalExpiryState::NoDate,
                pickText(language, "Πάτα για ημερομηνία λήξης", "Tap to set expiry date"),
                QString(),
                qRgb(0x61, 0x61, 0x61),
                qRgb(0xE0, 0xE0, 0xE0),
                qRgb(0xFA, 0xFA, 0xFA)};
    // Positive for a date ahead: on 10 March, an expiry on 12 March gives 2 and one on 7 March
    // gives -3, which is shown as "Expired 3 days ago".
    const qint64 days = now.toLocalTime().date().daysTo(*expiry);
    const QString dateLine = medicineExpiryShown(*expiry);
    if (days < 0)
        return {MedicalExpiryState::Expired,
                pickText(language, "🔴 Έληξε πριν ", "🔴 Expired ") + QString::number(-days)
                    + pickText(language, " μέρες", " days ago"),
                dateLine,
                qRgb(0xB7, 0x1C, 0x1C),
                qRgb(0xEF, 0x53, 0x50),
                qRgb(0xFF, 0xEB, 0xEE)};
    const QRgb orangeText = qRgb(0xE6, 0x51, 0x00);
    const QRgb orangeBorder = qRgb(0xFF, 0xA7, 0x26);
    const QRgb orangeBackground = qRgb(0xFF, 0xF3, 0xE0);
    // Has to stand before the 30-day test, which zero would pass as well.
    if (days == 0)
        return {MedicalExpiryState::Today,
                pickText(language, "🔴 Λήγει σήμερα!", "🔴 Expires today!"),
                dateLine,
                orangeText,
                orangeBorder,
                orangeBackground};
    // Shared by the two states left, Soon and Later, which differ in sign and colours.
    const QString inDays = QString::number(days) + pickText(language, " μέρες", " days");
    // The limit belongs to Soon: 30 days ahead is still orange, 31 is green.
    if (days <= 30)
        return {MedicalExpiryState::Soon,
                pickText(language, "🟡 Λήγει σε ", "🟡 Expires in ") + inDays,
                dateLine,
                orangeText,
                orangeBorder,
                orangeBackground};
    return {MedicalExpiryState::Later,
            pickText(language, "🟢 Λήγει σε ", "🟢 Expires in ") + inDays,
            dateLine,
            qRgb(0x1B, 0x5E, 0x20),
            qRgb(0x66, 0xBB, 0x6A),
            qRgb(0xE8, 0xF5, 0xE9)};
}

// Only the ends are trimmed, so "  A  B " is stored as "A  B". A text of blanks gives no value
// rather than an empty string.
std::optional<QString> medicalProductNameStored(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace pelorin
