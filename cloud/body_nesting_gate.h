#pragma once

#include "cloud/host_registry.h"

namespace pelorin::cloud {

// Refuses a request body whose arrays or objects nest deeper than maxJsonNesting before any
// function or stand-in reads it, whoever sends it and with or without a token: 400 in the error
// form of the service the request is for. Drive uploads carry file content, not JSON; the drive
// checks the metadata part of those itself. True when it answered.
bool refuseDeeplyNestedBody(const HostRequest& request, httplib::Response& response);

} // namespace pelorin::cloud
