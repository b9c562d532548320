#pragma once

namespace pelorin {

// The start builds its first window in a few megabytes of heap, and faults each of its pages
// in on first use: some hundreds of faults, each dear in a virtual machine. Where the system
// gives huge pages on request, the heap is grown by the reserve the program keeps for reads
// and asked for them, so all but the start of it is faulted in a few huge pages at a time.
// Call first thing in the program.
void askHugePagesForTheStartHeap();

} // namespace pelorin
