#pragma once

#include "cloud/host_registry.h"

#include <string>
#include <utility>
#include <vector>

namespace pelorin::cloud {

// Several stand-ins behind one host, told apart by the start of the vendor path (the drive
// and the calendar both live on www.googleapis.com). The first matching prefix serves.
class PathRouter {
public:
    void add(std::string prefix, HostHandler handler) { m_routes.emplace_back(std::move(prefix), std::move(handler)); }

    bool serve(const HostRequest& request, httplib::Response& response) const
    {
        for (const auto& [prefix, handler] : m_routes)
            if (request.path.starts_with(prefix))
                return handler(request, response);
        return false;
    }

private:
    std::vector<std::pair<std::string, HostHandler>> m_routes;
};

} // namespace pelorin::cloud
