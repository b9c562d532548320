/*
 * Serves bounds-checked reads from text held in memory.
 */
#include "cloud/byte_reader.h"

#include <cstring>

namespace pelorin::cloud {

ByteSource byteSourceOf(std::string_view text)
{
    return {qint64(text.size()), [text](qint64 offset, char* out, qint64 length) {
                // Subtracting avoids overflow in offset + length: of 10 bytes, offset 8 with
                // length 3 is refused.
                if (offset < 0 || length < 0 || length > qint64(text.size()) - offset)
                    return false;
                std::memcpy(out, text.data() + offset, size_t(length));
                return true;
            }};
}

} // namespace pelorin::cloud
