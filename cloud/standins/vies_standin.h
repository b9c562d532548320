#pragma once

#include "cloud/host_registry.h"

namespace pelorin::cloud {

// The EU VAT information exchange system's REST check (ec.europa.eu): POST
// {"countryCode", "vatNumber"} to the check path, answered from a small fixed register.
// Numbers not in it are answered not valid with "---" in place of name and address; input that
// is no member-state code or no 1-14 letters and digits gets the INVALID_INPUT error body.
// Tests inject the register's other errors, delays and broken bodies through the fault hooks.
class ViesStandin {
public:
    static constexpr const char* host = "ec.europa.eu";
    static constexpr const char* checkPath = "/taxation_customs/vies/rest-api/check-vat-number";

    bool serve(const HostRequest& request, httplib::Response& response) const;
};

} // namespace pelorin::cloud
