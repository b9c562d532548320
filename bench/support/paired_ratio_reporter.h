#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace pelorin::bench {

// Real and CPU time of one benchmark run, per iteration, in milliseconds.
struct RunTimes {
    double realMs = 0;
    double cpuMs = 0;
};

// Each benchmark's times per iteration, one entry per run.
using TimesByName = std::map<std::string, std::vector<RunTimes>>;
void keepRunTimes(const std::vector<benchmark::BenchmarkReporter::Run>& reports, TimesByName& into);

// The console report, keeping each benchmark's times.
class PairedRatioReporter : public benchmark::ConsoleReporter {
public:
    struct Pair {
        std::string label;
        std::string measured;
        std::string baseline; // empty: measured alone, its times printed
        // Also measured as the first run of a fresh process each (the bench supports it).
        bool fresh = false;
    };

    void ReportRuns(const std::vector<Run>& reports) override;

    const TimesByName& times() const { return m_times; }

private:
    TimesByName m_times;
};

// Runs the benchmarks once, then each pair again as interleaved rounds (measured, baseline,
// measured, ...; at least 5, more with --pairs=N) and prints per pair the median real and CPU
// times and the median and min-max of the round ratios. Fresh pairs are first measured in new
// processes, one per run, which print both sides' first run alone.
int runPairedBenchmarks(int& argc, char** argv, std::vector<PairedRatioReporter::Pair> pairs);

} // namespace pelorin::bench
