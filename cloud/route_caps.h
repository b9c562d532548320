#pragma once

#include <cstddef>
#include <string_view>

namespace pelorin::cloud {

// The body cap of a request (see request_limits.h), from its method and its decoded path
// "/<vendor host>/<vendor path>". Methods that carry no body (GET, HEAD, OPTIONS) get 0: a
// body sent with them is never read. Drive uploads get uploadCap.
size_t routeBodyCap(std::string_view method, std::string_view path, size_t uploadCap);

} // namespace pelorin::cloud
