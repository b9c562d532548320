#pragma once

#include "cloud/host_registry.h"

namespace pelorin::cloud {

// Refuses a request body whose arrays or objects nest deeper than maxJsonNesting, or that holds
// more members or values than request_limits.h allows, before any function or stand-in builds
// a value from it, whoever sends it and with or without a token: 400 in the error form of the
// service the request is for. Neither check builds anything, so both take time linear in the body. Drive uploads carry file content, not JSON; the drive
// checks the metadata part of those itself. True when it answered.
bool refuseHostileJsonBody(const HostRequest& request, httplib::Response& response);

// Answers 400 for a JSON body the host cannot take, in that host's error form, with message
// where the form has room for one.
void answerInvalidJsonBody(const std::string& host, const char* message, httplib::Response& response);

} // namespace pelorin::cloud
