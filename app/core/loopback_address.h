#pragma once

#include <QString>

namespace pelorin {

// True for an IP address of this computer's loopback in any form an address parser takes:
// 127/8 ("127.1" and "0x7f.0.0.1" too), ::1 and IPv4-mapped 127/8. Host names, "localhost"
// included, are not addresses.
bool isLoopbackAddress(const QString& host);

} // namespace pelorin
