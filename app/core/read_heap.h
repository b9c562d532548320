#pragma once

namespace pelorin {

// glibc hands the freed top of the heap back to the system after each large read and the next
// read faults it in again, page by page; a process that reads records keeps up to a few dozen
// megabytes instead. Call once at program start.
void keepHeapForReads();

} // namespace pelorin
