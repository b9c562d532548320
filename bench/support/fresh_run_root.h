#pragma once

#include <QString>

namespace pelorin::bench {

// True in a process started to measure one benchmark's first run: its data is the starting
// process's, already filled, so the bench fills nothing.
bool isFreshChild();
// The folder this process's data lives in, which a fresh child shares.
QString accountRoot();
// Sets that folder: a new temporary one in the starting process, the starting process's in a
// fresh child (from PELORIN_BENCH_ROOT).
void setAccountRoot(const QString& root);
// The folder a fresh child was given.
QString freshChildRoot();

} // namespace pelorin::bench
