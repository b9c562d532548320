/*
 * Prints composer values and calendars as one line of text when a GoogleTest assertion fails;
 * GoogleTest finds PrintTo through the namespace of the printed type, so these overloads have to
 * stay in pelorin and be included by the tests that compare such values.
 */
#pragma once

#include "app/community/listing_availability.h"
#include "app/community/listing_composer_values.h"

#include <ostream>

namespace pelorin {

// Readable failures for the listing tests.
inline void PrintTo(const ListingComposerValues& v, std::ostream* os)
{
    // Details with an empty value are left out, so an empty entry and an absent one print the same
    // although the maps differ.
    QStringList details;
    for (auto it = v.details.begin(); it != v.details.end(); ++it) {
        if (!it.value().isEmpty())
            details << it.key() + QLatin1Char('=') + it.value();
    }
    // Category and listing type stand first without a label.
    const QStringList parts = {v.category,
                               v.listingType == ListingComposerValues::ListingType::Work ? "work" : "crew",
                               "title=" + v.title,
                               "specialty=" + v.specialty,
                               "availability=" + v.availability,
                               "area=" + v.areaKey,
                               "location=" + v.location,
                               "type=" + v.vesselTypeKey,
                               "size=" + v.vesselSizeKey,
                               "vessel=" + v.vessel,
                               "employment=" + v.employment,
                               "dates=" + v.dates,
                               "pay=" + v.pay,
                               "certificates=" + v.certificateKeys.join(','),
                               "languages=" + v.languageKeys.join(','),
                               "details{" + details.join(", ") + "}",
                               "description=" + v.description};
    *os << parts.join(QStringLiteral(" | ")).toStdString();
}

inline void PrintTo(const PublishedCalendar& calendar, std::ostream* os)
{
    *os << "from " << calendar.firstDay.toString(Qt::ISODate).toStdString() << ", " << calendar.days.size() << " days:";
    // Index i is the day i days after firstDay: with a first day of 2026-07-01, days[2] prints as
    // 2026-07-03. Days without a status are skipped but still counted in the total.
    for (size_t i = 0; i < calendar.days.size(); ++i) {
        if (calendar.days[i] != AvailabilityStatus::None)
            *os << " " << calendar.firstDay.addDays(qint64(i)).toString(Qt::ISODate).toStdString() << "="
                << availabilityStatusWord(calendar.days[i]).toStdString();
    }
}

} // namespace pelorin
