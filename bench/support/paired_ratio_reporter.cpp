/*
 * Times benchmarks beside their baselines and prints the ratio of each pair. A first full pass
 * through the console reporter records which benchmarks ran, and only those pairs are repeated in
 * interleaved rounds, collected by a silent reporter. For pairs marked fresh, the program first
 * starts itself again once per side and round: environment variables name the benchmark and the
 * folder, the child runs it once, and one marked line on its stdout brings the times back.
 * Benchmarks must be registered before runPairedBenchmarks is called, in the child as in the
 * parent, since both find them by name.
 */
#include "bench/support/paired_ratio_reporter.h"

#include "app/core/local_zone.h"
#include "app/core/read_heap.h"
#include "bench/support/fresh_run_root.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pelorin::bench {

namespace {

constexpr int kMinimumRounds = 5;
// Starts the line that carries a child's times to its parent. It must hold no space, because
// freshRun splits that line at spaces and expects exactly three fields.
const char* const kFreshTimesMark = "pelorin-fresh-run";

// Sorts its own copy, so the caller's round order stays. An even count averages the middle two: 3,
// 1, 2, 10 sorts to 1, 2, 3, 10 and gives 2.5. The list must not be empty, which both print
// functions check first.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Ratios of the rounds' measured to baseline times, side by side.
struct PairedRounds {
    std::vector<RunTimes> measured;
    // Entry i belongs to the same round as entry i of measured. Stays empty when the pair has no
    // baseline.
    std::vector<RunTimes> baseline;
};

// A benchmark measured alone (no baseline): its median and min-max times.
void printAloneRounds(const PairedRatioReporter::Pair& pair, const std::vector<RunTimes>& runs)
{
    if (runs.empty())
        return;
    std::vector<double> real, cpu;
    for (const RunTimes& run : runs) {
        real.push_back(run.realMs);
        cpu.push_back(run.cpuMs);
    }
    const auto [realMin, realMax] = std::minmax_element(real.begin(), real.end());
    const auto [cpuMin, cpuMax] = std::minmax_element(cpu.begin(), cpu.end());
    std::printf("  %-46s real %.3f ms (%.3f-%.3f)  cpu %.3f ms (%.3f-%.3f)  %zu runs\n", pair.label.c_str(),
                medianOf(real), *realMin, *realMax, medianOf(cpu), *cpuMin, *cpuMax, runs.size());
}

void printPairedRounds(const PairedRatioReporter::Pair& pair, const PairedRounds& rounds)
{
    if (pair.baseline.empty()) {
        printAloneRounds(pair, rounds.measured);
        return;
    }
    // Rounds are matched by index, so only those both sides have can form a ratio. With none,
    // nothing is printed, as for a pair the filter left out.
    const size_t count = std::min(rounds.measured.size(), rounds.baseline.size());
    if (count == 0)
        return;
    std::vector<double> realRatios, cpuRatios, measuredReal, measuredCpu, baselineReal, baselineCpu;
    for (size_t i = 0; i < count; ++i) {
        const RunTimes& a = rounds.measured[i];
        const RunTimes& b = rounds.baseline[i];
        // The ratio is taken within each round, before the median, so a load that slows both sides
        // of one round largely cancels out. Measured 12 and 30 beside 10 and 20 give ratios 1.2
        // and 1.5, median 1.35.
        realRatios.push_back(a.realMs / b.realMs);
        cpuRatios.push_back(a.cpuMs / b.cpuMs);
        measuredReal.push_back(a.realMs);
        measuredCpu.push_back(a.cpuMs);
        baselineReal.push_back(b.realMs);
        baselineCpu.push_back(b.cpuMs);
    }
    const auto [realMin, realMax] = std::minmax_element(realRatios.begin(), realRatios.end());
    const auto [cpuMin, cpuMax] = std::minmax_element(cpuRatios.begin(), cpuRatios.end());
    std::printf("  %-46s real %6.2fx (%.2f-%.2f)  cpu %6.2fx (%.2f-%.2f)  %zu pairs\n", pair.label.c_str(),
                medianOf(realRatios), *realMin, *realMax, medianOf(cpuRatios), *cpuMin, *cpuMax, count);
    // The empty label pads this line to the same column as the one above. Each median is taken by
    // itself, so dividing these times need not give the median ratio: in the example above, 21 /
    // 15 is 1.4, not 1.35.
    std::printf("  %-46s %.3f ms real / %.3f ms cpu  beside  %.3f ms real / %.3f ms cpu\n", "", medianOf(measuredReal),
                medianOf(measuredCpu), medianOf(baselineReal), medianOf(baselineCpu));
}

// Turns a benchmark's name into a filter that matches it alone. The anchors keep "fill/1" from
// also selecting "fill/10", and a backslash goes before each character a regular expression would
// interpret: "fill(2)" becomes "^fill\(2\)$".
std::string exactName(const std::string& name)
{
    std::string pattern = "^";
    for (const char c : name) {
        if (std::strchr(".^$|()[]{}*+?\\", c))
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

// Keeps the times of the rounds without printing them.
class RoundsReporter : public benchmark::BenchmarkReporter {
public:
    // Returning false here would make the library run nothing.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& reports) override { keepRunTimes(reports, m_times); }
    const TimesByName& times() const { return m_times; }

private:
    TimesByName m_times;
};

// The first run of one benchmark in a new process of this program, over this account.
RunTimes freshRun(const std::string& name)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PELORIN_BENCH_FRESH"), QString::fromStdString(name));
    environment.insert(QStringLiteral("PELORIN_BENCH_ROOT"), accountRoot());
    child.setProcessEnvironment(environment);
    // Errors of the child appear on this process's stderr, while its stdout stays captured for the
    // times.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // No arguments are passed on: the child takes its filter from the environment, and options
    // such as --pairs do not reach it.
    child.start(QCoreApplication::applicationFilePath(), {});
    // Waits without a time limit. A child that cannot start, or that measured nothing and returned
    // 1, ends the whole bench rather than leaving a round with one side missing.
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "the fresh run of %s failed\n", name.c_str());
        std::exit(2);
    }
    RunTimes times;
    // The benchmark program may print other text too, so lines without the mark are skipped.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith(kFreshTimesMark))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3) {
            times.realMs = fields[1].toDouble();
            times.cpuMs = fields[2].toDouble();
            return times;
        }
    }
    std::fprintf(stderr, "the fresh run of %s gave no times\n", name.c_str());
    std::exit(2);
}

// In a process started by freshRun: one iteration of the named benchmark, its times on stdout.
int runFreshChild(char* program)
{
    const std::string filter = "--benchmark_filter="
        + exactName(qEnvironmentVariable("PELORIN_BENCH_FRESH").toStdString());
    // One nanosecond, given in seconds: the first iteration already reaches it, so the library
    // does not go on to a longer batch that would hide the cost of a first run.
    std::string minTime = "--benchmark_min_time=0.000000001";
    std::vector<char*> arguments{program, const_cast<char*>(filter.c_str()), minTime.data()};
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RoundsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The exact filter leaves at most one name here. If the benchmark reported an error or was not
    // found, there are no times and the result is 1, which freshRun treats as a failure.
    for (const auto& [name, runs] : reporter.times()) {
        if (!runs.empty()) {
            std::fprintf(stdout, "%s %.6f %.6f\n", kFreshTimesMark, runs.front().realMs, runs.front().cpuMs);
            std::fflush(stdout);
            return 0;
        }
    }
    return 1;
}

// Takes --pairs=N out of argv by moving the other arguments down, because the library would report
// it as unrecognized. --pairs=9 gives 9 rounds; --pairs=2, or a text atoi reads as 0, gives the
// minimum of 5. When it is repeated, the last one counts.
int takeRounds(int& argc, char** argv)
{
    int rounds = kMinimumRounds;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pairs=", 8) == 0)
            rounds = std::max(kMinimumRounds, std::atoi(argv[i] + 8));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return rounds;
}

} // namespace

void keepRunTimes(const std::vector<benchmark::BenchmarkReporter::Run>& reports, TimesByName& into)
{
    for (const benchmark::BenchmarkReporter::Run& run : reports) {
        // Aggregates such as the mean over repetitions are left out, as they are not runs of their
        // own. A benchmark that only failed therefore never enters the map.
        if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration && !run.error_occurred) {
            // The multiplier is the number of units in a second, so microseconds give 1000 /
            // 1,000,000 = 0.001, and an adjusted time of 250 becomes 0.25 ms.
            const double toMs = 1000.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // The key is the full run name with its suffixes, such as "/process_time"; the names
            // in a Pair must be spelled the same way to be found.
            into[run.run_name.str()].push_back({run.GetAdjustedRealTime() * toMs, run.GetAdjustedCPUTime() * toMs});
        }
    }
}

void PairedRatioReporter::ReportRuns(const std::vector<Run>& reports)
{
    keepRunTimes(reports, m_times);
    ConsoleReporter::ReportRuns(reports);
}

int runPairedBenchmarks(int& argc, char** argv, std::vector<PairedRatioReporter::Pair> pairs)
{
    // Measured as the program runs.
    readLocalZoneOnce();
    keepHeapForReads();
    // Comes before any argument handling: a child has only its environment to go by, and must not
    // start children itself.
    if (isFreshChild())
        return runFreshChild(argv[0]);
    const int rounds = takeRounds(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // The fresh processes first, before this one has run anything.
    std::vector<PairedRounds> fresh(pairs.size());
    const std::string filter = benchmark::GetBenchmarkFilter();
    // The library reads "all" as every benchmark. Used as a pattern, it would match only names
    // containing those letters.
    const QRegularExpression selected(QString::fromStdString(filter == "all" ? std::string(".") : filter));
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < pairs.size(); ++i) {
            const PairedRatioReporter::Pair& pair = pairs[i];
            if (!pair.fresh || !selected.match(QString::fromStdString(pair.measured)).hasMatch())
                continue;
            fresh[i].measured.push_back(freshRun(pair.measured));
            if (!pair.baseline.empty())
                fresh[i].baseline.push_back(freshRun(pair.baseline));
        }
    }

    PairedRatioReporter reporter;
    // Fills the reporter's times, which the rounds below consult to see which benchmarks the
    // filter let through.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Every pair again in rounds, each side right after the other, so load and heap state
    // change alike for both.
    std::vector<PairedRounds> interleaved(pairs.size());
    RoundsReporter roundsReporter;
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < pairs.size(); ++i) {
            const PairedRatioReporter::Pair& pair = pairs[i];
            const bool alone = pair.baseline.empty();
            if (!reporter.times().contains(pair.measured) || (!alone && !reporter.times().contains(pair.baseline)))
                continue; // filtered out of this run
            benchmark::RunSpecifiedBenchmarks(&roundsReporter, exactName(pair.measured));
            // The silent reporter keeps adding to the same lists, so the newest run is the last
            // entry. With repetitions switched on, a round keeps only the last of them.
            interleaved[i].measured.push_back(roundsReporter.times().at(pair.measured).back());
            if (alone)
                continue;
            benchmark::RunSpecifiedBenchmarks(&roundsReporter, exactName(pair.baseline));
            interleaved[i].baseline.push_back(roundsReporter.times().at(pair.baseline).back());
        }
    }
    benchmark::Shutdown();

    std::printf("\nRatios, measured / baseline: median and min-max over interleaved pairs of runs\n");
    for (size_t i = 0; i < pairs.size(); ++i)
        printPairedRounds(pairs[i], interleaved[i]);
    // The second table appears only if some pair ran in fresh processes; pairs without such runs
    // print no line in it.
    bool anyFresh = false;
    for (const PairedRounds& rounds : fresh)
        anyFresh = anyFresh || !rounds.measured.empty();
    if (anyFresh) {
        std::printf("\nIn a fresh process each (the first run of each side alone)\n");
        for (size_t i = 0; i < pairs.size(); ++i)
            printPairedRounds(pairs[i], fresh[i]);
    }
    std::fflush(stdout);
    return 0;
}

} // namespace pelorin::bench
