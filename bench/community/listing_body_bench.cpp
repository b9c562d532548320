// 10,000 listing bodies as the board holds them (a third seeking work with a year's availability
// line, a third crew offers with required certificates and languages, the rest charters):
// each read back into the composer's values with its availability decoded, beside a bare loop
// that only splits the same bodies into lines.

#include "app/community/listing_availability.h"
#include "app/community/listing_body.h"
#include "bench/community/bench_listings.h"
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

std::vector<BenchListing> benchListings()
{
    std::vector<BenchListing> listings;
    listings.reserve(kBenchBodies);
    for (int i = 0; i < kBenchBodies; ++i) {
        const bench::BenchListingKind kind = i % 3 == 0 ? bench::BenchListingKind::SeekingWork
            : i % 3 == 1                                ? bench::BenchListingKind::CrewOffer
                                                        : bench::BenchListingKind::Other;
        const ListingComposerValues values = bench::benchListingValues(
            i, kind, kind == bench::BenchListingKind::Other ? QStringLiteral("charters") : QStringLiteral("crew"));
        listings.push_back(
            {values.category, ListingBody::write(values, i % 2 ? QStringLiteral("en") : QStringLiteral("el"))});
    }
    return listings;
}

void benchReadBack(benchmark::State& state, const std::vector<BenchListing>* listings)
{
    // The composer holds its fields before it reads a body.
    const ListingComposerValues crew = bench::benchComposerStart(QStringLiteral("crew"));
    const ListingComposerValues charters = bench::benchComposerStart(QStringLiteral("charters"));
    size_t days = 0;
    for (auto _ : state) {
        days = 0;
        for (const BenchListing& listing : *listings) {
            const ListingComposerValues values = ListingBody::read(listing.body,
                                                                   listing.category == crew.category ? crew : charters);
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
    return bench::runPairedBenchmarks(
        argc, argv,
        {{"10,000 bodies read back with availability", "ListingBodies/readBack", "ListingBodies/splitLines"}});
}
