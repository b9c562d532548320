#pragma once

#include "app/core/network_module.h"

namespace pelorin {

// The HTTP transport of the network module, over one QNetworkAccessManager on the UI thread.
// Redirects are not followed (an authorization header must not travel to another host).
std::unique_ptr<HttpTransfer> startQtHttpTransfer(const HttpRequest& request,
                                                  std::function<void(HttpTransferResult)> finished);

} // namespace pelorin
