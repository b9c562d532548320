// Parsing a 1 MiB request body of one object with 10,000 members: the server's way (the shape
// check, then the linear build of its ordered value) beside the library's own parse of the same
// bytes into its sorted value. Run with --benchmark_repetitions and
// --benchmark_enable_random_interleaving to interleave the two.

#include "cloud/request_json.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// {"data":{"member00000":"xxx…",…}}: 10,000 members of about 100 bytes, 1 MiB in all.
const std::string& requestBody()
{
    static const std::string body = [] {
        std::string text = R"({"data":{)";
        for (int i = 0; i < 10000; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "member%05d", i);
            text += std::string(i ? "," : "") + "\"" + name + "\":\"" + std::string(84, char('a' + i % 26)) + "\"";
        }
        return text + "}}";
    }();
    return body;
}

void benchServerParse(benchmark::State& state)
{
    const std::string& body = requestBody();
    for (auto _ : state) {
        if (!pelorin::cloud::jsonShapeWithin(body))
            state.SkipWithError("Refused.");
        benchmark::DoNotOptimize(pelorin::cloud::parseRequestJson(body));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}

void benchLibraryParse(benchmark::State& state)
{
    const std::string& body = requestBody();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(body));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}

BENCHMARK(benchServerParse)->Unit(benchmark::kMillisecond);
BENCHMARK(benchLibraryParse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
