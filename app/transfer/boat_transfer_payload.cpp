/*
 * Appends the checksum that closes a transfer payload and verifies it on the raw bytes.
 */
#include "app/transfer/boat_transfer_payload.h"

#include "app/transfer/boat_crypto_service.h"

namespace pelorin::boat_transfer_payload {

void sealOpenText(QByteArray& text)
{
    // The brace is hashed but not yet in text, because the checksum member has to go in before it.
    const QString checksum = BoatCryptoService::sha256Hex({QByteArrayView(text), QByteArrayView("}")});
    text += ",\"checksum\":\"" + checksum.toLatin1() + "\"}";
}

std::optional<QString> sealedChecksum(const QByteArray& text)
{
    static const QByteArray head = ",\"checksum\":\"";
    constexpr qsizetype digits = 64;
    // The tail takes 13 + 64 + 2 = 79 bytes; a shorter text gives a negative start, which must be
    // ruled out before sliced() runs.
    const qsizetype start = text.size() - head.size() - digits - 2;
    if (start < 0 || !text.endsWith("\"}") || QByteArrayView(text).sliced(start, head.size()) != head)
        return std::nullopt;
    const QString checksum = QString::fromLatin1(QByteArrayView(text).sliced(start + head.size(), digits));
    if (BoatCryptoService::sha256Hex({QByteArrayView(text).first(start), QByteArrayView("}")}) != checksum)
        return std::nullopt;
    return checksum;
}

QString checksumOf(JsonValue payload)
{
    payload.remove(QStringLiteral("checksum"));
    return BoatCryptoService::sha256Hex(payload.serialize());
}

} // namespace pelorin::boat_transfer_payload
