#pragma once

#include "cloud/byte_reader.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelorin::cloud {

// One part of a multipart/related body (RFC 2387), as the drive's multipart upload sends them:
// its type and where its content lies in the body.
struct MultipartPart {
    std::string contentType; // empty when the part has none
    qint64 offset = 0;
    qint64 length = 0;
    bool base64 = false; // Content-Transfer-Encoding: base64
};

// The parts of a body whose content type is multipart/related with a boundary; nullopt when the
// type is not one or the body is malformed. The body is read through once, a piece at a time,
// so that a large one is never held.
std::optional<std::vector<MultipartPart>> parseMultipartRelated(const std::string& contentType, const ByteSource& body);

// Hands the part's content in order, decoded when it is Base64, to each in pieces of at most
// multipartPieceBytes; false when a read failed, the Base64 is not valid or each refused a piece.
bool eachMultipartPiece(const MultipartPart& part, const ByteSource& body,
                        const std::function<bool(const char* data, qint64 length)>& each);

inline constexpr qint64 multipartPieceBytes = 256 * 1024;

} // namespace pelorin::cloud
