#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace pelorin {

// An attached file's bytes from its Base64 text, four characters at a time. It accepts exactly
// what QByteArray::fromBase64Encoding does with AbortOnBase64DecodingErrors (the standard
// alphabet, no white space, "=" only as the last one or two characters of a text whose length
// is a multiple of four, a short last group without padding) and decodes to the same bytes;
// none for anything else.
std::optional<QByteArray> decodeAttachmentBase64(QByteArrayView text);

} // namespace pelorin
