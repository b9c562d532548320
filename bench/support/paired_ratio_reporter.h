#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace pelorin::bench {

// The console report, then one line per pair of benchmarks: the median real time of the first
// divided by that of the second (each over its repetitions).
class PairedRatioReporter : public benchmark::ConsoleReporter {
public:
    struct Pair {
        std::string label;
        std::string measured;
        std::string baseline;
    };

    explicit PairedRatioReporter(std::vector<Pair> pairs) : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

private:
    std::vector<Pair> m_pairs;
    std::map<std::string, std::vector<double>> m_times; // by benchmark name, one per repetition
};

// Google Benchmark's own start and end around a run that ends with the ratios of pairs.
int runPairedBenchmarks(int& argc, char** argv, std::vector<PairedRatioReporter::Pair> pairs);

} // namespace pelorin::bench
