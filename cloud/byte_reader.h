#pragma once

#include <QtGlobal>

#include <functional>
#include <string_view>

namespace pelorin::cloud {

// Bytes of a body wherever it is held, in memory or in an upload spool: copies length bytes from
// offset on into out, and returns false when they are not all there.
using ByteReader = std::function<bool(qint64 offset, char* out, qint64 length)>;

// A body and its size, read through a ByteReader.
struct ByteSource {
    qint64 size = 0;
    ByteReader read;
};

// The bytes of text, which must outlive the source.
ByteSource byteSourceOf(std::string_view text);

} // namespace pelorin::cloud
