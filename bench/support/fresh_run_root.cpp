/*
 * Holds one process-wide folder path, empty until it is set, and reads from two environment
 * variables whether this process is a fresh child and which folder it was given.
 */
#include "bench/support/fresh_run_root.h"

namespace pelorin::bench {

namespace {

QString& freshRunRoot()
{
    static QString root;
    return root;
}

} // namespace

bool isFreshChild()
{
    return !qEnvironmentVariableIsEmpty("PELORIN_BENCH_FRESH");
}

QString accountRoot()
{
    return freshRunRoot();
}

void setAccountRoot(const QString& root)
{
    freshRunRoot() = root;
}

QString freshChildRoot()
{
    return qEnvironmentVariable("PELORIN_BENCH_ROOT");
}

} // namespace pelorin::bench
