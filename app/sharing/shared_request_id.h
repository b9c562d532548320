#pragma once

#include <QString>

namespace pelorin {

// A fresh request id for the crew function: a random (version 4) UUID text without braces,
// drawn from OpenSSL's secure generator, so no id can be guessed from the ones before it. The
// generator fills a block of ids at a time, so one id costs no call of its own; StateError
// when it gives none.
QString newSharedRequestId();
// Fills the block now when it is empty: the generator's start-up in a process (a few
// milliseconds) then falls on the boat's open, not on its first save. A failure here is left
// to the first id.
void prepareSharedRequestIds();

} // namespace pelorin
