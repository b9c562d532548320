#include "app/transfer/boat_transfer_payload.h"

#include "app/transfer/boat_crypto_service.h"

namespace pelorin::boat_transfer_payload {

QByteArray seal(const JsonValue& payload)
{
    QByteArray text = payload.serialize();
    const QString checksum = BoatCryptoService::sha256Hex(text);
    // Serialising again with the member appended gives exactly these bytes: the closing brace
    // gives way to the new member.
    text.chop(1);
    text += ",\"checksum\":\"" + checksum.toLatin1() + "\"}";
    return text;
}

QString checksumOf(JsonValue payload)
{
    payload.remove(QStringLiteral("checksum"));
    return BoatCryptoService::sha256Hex(payload.serialize());
}

} // namespace pelorin::boat_transfer_payload
