#include "bench/support/paired_ratio_reporter.h"

#include "app/core/local_zone.h"

#include <algorithm>
#include <cstdio>

namespace pelorin::bench {

namespace {

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace

void PairedRatioReporter::ReportRuns(const std::vector<Run>& reports)
{
    for (const Run& run : reports) {
        if (run.run_type == Run::RT_Iteration && !run.error_occurred)
            m_times[run.run_name.str()].push_back(run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(reports);
}

void PairedRatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\nRatios (median real time, measured / baseline):\n");
    for (const Pair& pair : m_pairs) {
        const auto measured = m_times.find(pair.measured);
        const auto baseline = m_times.find(pair.baseline);
        if (measured == m_times.end() || baseline == m_times.end())
            continue; // filtered out of this run
        std::printf("  %-44s %7.2fx  (%s / %s)\n", pair.label.c_str(),
                    medianOf(measured->second) / medianOf(baseline->second), pair.measured.c_str(),
                    pair.baseline.c_str());
    }
    std::fflush(stdout);
}

int runPairedBenchmarks(int& argc, char** argv, std::vector<PairedRatioReporter::Pair> pairs)
{
    // Measured as the program runs.
    readLocalZoneOnce();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PairedRatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace pelorin::bench
