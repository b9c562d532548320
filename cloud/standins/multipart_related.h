#pragma once

#include <httplib.h>

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace pelorin::cloud {

// One part of a multipart/related body (RFC 2387), as the drive's multipart upload sends them.
struct MultipartPart {
    std::string contentType; // empty when the part has none
    // Decoded when the part says Content-Transfer-Encoding: base64; otherwise the bytes stay in
    // the request's body and this only points at them.
    QByteArray body;
};

// The parts of a request whose Content-Type is multipart/related with a boundary; nullopt when
// the request is not one or the body is malformed. The parts are valid while the request is.
std::optional<std::vector<MultipartPart>> parseMultipartRelated(const httplib::Request& request);

} // namespace pelorin::cloud
