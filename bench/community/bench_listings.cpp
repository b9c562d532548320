/*
 * Builds a listing's form values from its number alone, with no random source, so that equal
 * arguments give equal listings. benchListingValues starts from the category and detail fields of
 * benchComposerStart, fills what the kinds share, then branches on the kind; Other gets nothing
 * further. Remainders of i index the option tables, so i must not be negative, and a table with a
 * fixed divisor needs at least that many entries.
 */
#include "bench/community/bench_listings.h"

#include "app/community/listing_availability.h"
#include "app/core/json_value.h"
#include "app/maritime_cv/listing_options.h"

#include <QDate>

namespace pelorin::bench {

ListingComposerValues benchComposerStart(const QString& category)
{
    ListingComposerValues values;
    values.category = category;
    if (category == QLatin1String("crew")) {
        for (const ListingDetailField& field : crewOfferDetailFields())
            values.detailFields << field.greek;
        for (const ListingDetailField& field : seekingWorkDetailFields())
            values.detailFields << field.greek;
    }
    return values;
}

ListingComposerValues benchListingValues(int i, BenchListingKind kind, const QString& category, bool withCalendar)
{
    ListingComposerValues values = benchComposerStart(category);
    const ListingOption& area = areaOptions()[i % areaOptions().size()];
    values.areaKey = area.key;
    values.location = QStringLiteral("Marina %1").arg(i % 97);
    values.vessel = vesselTypeOptions()[i % 7].english + QStringLiteral(" / ") + vesselSizeOptions()[i % 6].english;
    values.dates = QStringLiteral("%1/7/2026 - %2/8/2026").arg(1 + i % 28).arg(1 + i % 28);
    values.pay = QStringLiteral("%1 € / day").arg(100 + i % 400);
    values.description = QStringLiteral("Listing %1.\nSecond line of the description with some words in it.").arg(i);
    if (kind == BenchListingKind::SeekingWork) {
        values.listingType = ListingComposerValues::ListingType::Work;
        values.employment = employmentTypeOptions()[i % 5].greek;
        if (withCalendar) {
            const QDate first(2026, 12, 1);
            JsonValue dates = JsonValue::object();
            // The step follows i % 3: 0 gives 365 days that alternate between the two states, 1
            // gives 183 even days, so "available" throughout, and 2 gives 122 days that alternate
            // again.
            for (int day = 0; day < 365; day += 1 + i % 3)
                dates.insert(first.addDays(day).toString(Qt::ISODate), day % 2 ? "booked" : "available");
            JsonValue cv = JsonValue::object();
            cv.insert(QStringLiteral("dates"), dates);
            values.availability = ListingAvailability::fromCv(cv, QDate(2026, 12, 19));
        }
        values.details[QStringLiteral("Εμπειρία")] = QStringLiteral("%1 years of experience").arg(i % 20);
        values.details[QStringLiteral("Γλώσσες")] = QStringLiteral("English; Greek");
    } else if (kind == BenchListingKind::CrewOffer) {
        // The offset of 5 keeps the two picks apart, also where it wraps: i = 17 takes entries 17
        // and 3.
        values.certificateKeys = {certificateOptions()[i % 19].key, certificateOptions()[(i + 5) % 19].key};
        values.languageKeys = {languageOptions()[i % 11].key};
        values.details[QStringLiteral("Αριθμός θέσεων")] = QString::number(1 + i % 4);
    }
    return values;
}

} // namespace pelorin::bench
