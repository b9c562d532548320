// 10,000 listing bodies as the board holds them (a third seeking work with a year's availability
// line, a third crew offers with required certificates and languages, the rest charters):
// each read back into the composer's values with its availability decoded, beside a bare loop
// that only splits the same bodies into lines.

#include "app/community/listing_availability.h"
#include "app/community/listing_body.h"
#include "app/community/listing_options.h"
#include "bench/support/paired_ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace pelorin;

constexpr int kBenchBodies = 10000;

struct BenchListing {
    QString category;
    QString body;
};

ListingComposerValues benchComposer(const QString& category)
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

std::vector<BenchListing> benchListings()
{
    const QDate first(2026, 12, 1);
    std::vector<BenchListing> listings;
    listings.reserve(kBenchBodies);
    for (int i = 0; i < kBenchBodies; ++i) {
        ListingComposerValues values = benchComposer(i % 3 == 2 ? QStringLiteral("charters") : QStringLiteral("crew"));
        const ListingOption& area = areaOptions()[i % areaOptions().size()];
        values.areaKey = area.key;
        values.location = QStringLiteral("Marina %1").arg(i % 97);
        values.vessel = vesselTypeOptions()[i % 7].english + QStringLiteral(" / ") + vesselSizeOptions()[i % 6].english;
        values.dates = QStringLiteral("%1/7/2026 - %2/8/2026").arg(1 + i % 28).arg(1 + i % 28);
        values.pay = QStringLiteral("%1 € / day").arg(100 + i % 400);
        values.description = QStringLiteral("Listing %1.\nSecond line of the description with some words in it.").arg(i);
        if (i % 3 == 0) {
            values.listingType = ListingComposerValues::ListingType::Work;
            values.employment = employmentTypeOptions()[i % 5].greek;
            JsonValue dates = JsonValue::object();
            for (int day = 0; day < 365; day += 1 + i % 3)
                dates.insert(first.addDays(day).toString(Qt::ISODate), day % 2 ? "booked" : "available");
            JsonValue cv = JsonValue::object();
            cv.insert(QStringLiteral("dates"), dates);
            values.availability = ListingAvailability::fromCv(cv, QDate(2026, 12, 19));
            values.details[QStringLiteral("Εμπειρία")] = QStringLiteral("%1 years of experience").arg(i % 20);
            values.details[QStringLiteral("Γλώσσες")] = QStringLiteral("English; Greek");
        } else if (i % 3 == 1) {
            values.certificateKeys = {certificateOptions()[i % 19].key, certificateOptions()[(i + 5) % 19].key};
            values.languageKeys = {languageOptions()[i % 11].key};
            values.details[QStringLiteral("Αριθμός θέσεων")] = QString::number(1 + i % 4);
        }
        listings.push_back({values.category, ListingBody::write(values, i % 2 ? QStringLiteral("en") : QStringLiteral("el"))});
    }
    return listings;
}

void benchReadBack(benchmark::State& state, const std::vector<BenchListing>* listings)
{
    // The composer holds its fields before it reads a body.
    const ListingComposerValues crew = benchComposer(QStringLiteral("crew"));
    const ListingComposerValues charters = benchComposer(QStringLiteral("charters"));
    size_t days = 0;
    for (auto _ : state) {
        days = 0;
        for (const BenchListing& listing : *listings) {
            const ListingComposerValues values = ListingBody::read(listing.body, listing.category == crew.category ? crew : charters);
            if (const auto calendar = ListingAvailability::decode(values.availability))
                days += calendar->days.size();
            benchmark::DoNotOptimize(values.description.data());
        }
    }
    state.counters["days"] = double(days);
}

void benchSplitLines(benchmark::State& state, const std::vector<BenchListing>* listings)
{
    for (auto _ : state) {
        qsizetype lines = 0;
        for (const BenchListing& listing : *listings)
            lines += listing.body.split(QLatin1Char('\n')).size();
        benchmark::DoNotOptimize(lines);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<BenchListing> listings = benchListings();
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("ListingBodies/readBack", benchReadBack, &listings)->Unit(ms);
    benchmark::RegisterBenchmark("ListingBodies/splitLines", benchSplitLines, &listings)->Unit(ms);
    return bench::runPairedBenchmarks(argc, argv, {{"10,000 bodies read back with availability", "ListingBodies/readBack", "ListingBodies/splitLines"}});
}
