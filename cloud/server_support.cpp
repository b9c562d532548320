/*
 * Wraps Qt and OpenSSL calls so that callers deal in qint64 and std::string: times are UTC, and
 * hashes and random bytes come out as hex or unpadded Base64url text. Nothing here keeps state
 * between calls.
 */
#include "cloud/server_support.h"

#include "app/core/clock.h"
#include "app/core/errors.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>

#include <openssl/rand.h>

namespace pelorin::cloud::server {

qint64 nowMs()
{
    return Clock::instance().nowUtc().toMSecsSinceEpoch();
}

std::string rfc3339Millis(qint64 msSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

std::string randomBase64Url(int bytes)
{
    QByteArray buffer(bytes, Qt::Uninitialized);
    // The buffer starts uninitialised, so any result but 1 has to stop here, before its content is
    // encoded.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(buffer.data()), bytes) != 1)
        throw StateError(QStringLiteral("No random bytes are available."));
    return buffer.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

std::string sha256Hex(std::string_view text)
{
    return QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

std::string sha256Base64Url(std::string_view text)
{
    return QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())), QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

std::string echoed(std::string_view text)
{
    constexpr size_t echoedCharacters = 100;
    size_t end = 0;
    // Counts characters, not bytes: 150 two-byte letters are cut at byte 200, after the hundredth
    // letter, while a text of 100 characters or fewer comes back whole.
    for (size_t characters = 0; end < text.size() && characters < echoedCharacters; ++characters) {
        // A character is its first byte and the continuation bytes (10xxxxxx) after it.
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(text.substr(0, end));
}

} // namespace pelorin::cloud::server
