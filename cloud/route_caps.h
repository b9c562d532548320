#pragma once

#include <cstddef>
#include <string_view>

namespace pelorin::cloud {

// The body cap of a request (see request_limits.h), from its decoded path
// "/<vendor host>/<vendor path>". Drive uploads get uploadCap.
size_t routeBodyCap(std::string_view path, size_t uploadCap);

// True for the methods whose bodies are read piece by piece, so that a chunked body can be cut
// off at its cap (POST, PUT, PATCH, DELETE). The others' bodies are read whole by the listener,
// so only a declared length within the cap is taken with them.
bool routeReadsBodyInPieces(std::string_view method);

} // namespace pelorin::cloud
