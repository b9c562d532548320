#pragma once

#include "app/core/row.h"
#include "bench/support/fresh_run_root.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace pelorin {
class Database;
}

namespace pelorin::bench {

// Runs a task to its end on this thread's event loop; rethrows what it threw.
template <typename T> T resultOf(QCoro::Task<T> task)
{
    using Held = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Held> value;
    std::exception_ptr error;
    bool done = false;
    auto settle = [](QCoro::Task<T> running, std::optional<Held>& into, std::exception_ptr& failed,
                     bool& finished) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(running);
                into.emplace(true);
            } else {
                into.emplace(co_await std::move(running));
            }
        } catch (...) {
            failed = std::current_exception();
        }
        finished = true;
    };
    settle(std::move(task), value, error, done);
    // Waits as the program's event loop does: a spinning wait would take the core from work
    // running off this thread.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}

// Inserts count rows into table: fixed(i) gives the columns that matter, every other required
// column gets a value of its type (numbers count up, dates spread over the year, texts unique).
void fillTable(Database& db, const QString& table, int count, const std::function<Row(int)>& fixed);

// Boats 1 to boats with 2,000 records each, in one transaction: the 27 documents, the medical
// kit (one item per catalogue code) and the rest spread over the other per-boat tables.
void fillBoatRecords(Database& db, int boats);

// A signed-in account in a temporary folder (in a fresh child, the starting process's), with
// the program's diagnostic lines silenced and the heap kept as the program keeps it.
class BenchAccount {
public:
    BenchAccount();
    ~BenchAccount();
    BenchAccount(const BenchAccount&) = delete;
    BenchAccount& operator=(const BenchAccount&) = delete;

    Database& database();

private:
    std::optional<QTemporaryDir> m_folder;
};

// Google Benchmark's own start, run and end; 1 for unknown arguments.
int runBenchmarks(int& argc, char** argv);

} // namespace pelorin::bench
