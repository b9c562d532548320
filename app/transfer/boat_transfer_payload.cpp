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

void sealOpenText(QByteArray& text)
{
    const QString checksum = BoatCryptoService::sha256Hex({QByteArrayView(text), QByteArrayView("}")});
    text += ",\"checksum\":\"" + checksum.toLatin1() + "\"}";
}

bool sealedAsWritten(const QByteArray& text, const QString& checksum)
{
    const QByteArray member = ",\"checksum\":\"" + checksum.toUtf8() + "\"}";
    if (!text.endsWith(member))
        return false;
    return BoatCryptoService::sha256Hex({QByteArrayView(text).first(text.size() - member.size()), QByteArrayView("}")})
        == checksum;
}

QString checksumOf(JsonValue payload)
{
    payload.remove(QStringLiteral("checksum"));
    return BoatCryptoService::sha256Hex(payload.serialize());
}

} // namespace pelorin::boat_transfer_payload
