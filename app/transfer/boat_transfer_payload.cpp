#include "app/transfer/boat_transfer_payload.h"

#include "app/transfer/boat_crypto_service.h"

#include <QCryptographicHash>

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
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(text);
    hash.addData(QByteArrayView("}"));
    text += ",\"checksum\":\"" + hash.result().toHex() + "\"}";
}

bool sealedAsWritten(const QByteArray& text, const QString& checksum)
{
    const QByteArray member = ",\"checksum\":\"" + checksum.toUtf8() + "\"}";
    if (!text.endsWith(member))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(text).first(text.size() - member.size()));
    hash.addData(QByteArrayView("}"));
    return QString::fromLatin1(hash.result().toHex()) == checksum;
}

QString checksumOf(JsonValue payload)
{
    payload.remove(QStringLiteral("checksum"));
    return BoatCryptoService::sha256Hex(payload.serialize());
}

} // namespace pelorin::boat_transfer_payload
