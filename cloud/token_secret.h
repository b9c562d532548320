#pragma once

#include <QByteArray>
#include <QString>

namespace pelorin::cloud {

// The secret that signs ID tokens. It is never built in and never logged.
class TokenSecret {
public:
    // HS256 wants a key at least as long as its hash.
    static constexpr int minimumBytes = 32;
    // Where a generated secret is kept inside the data folder.
    static QString storedFileName() { return QStringLiteral("token_secret"); }

    // The contents of secretFile when given (a trailing line break is dropped), else the
    // environment variable PELORIN_CLOUD_TOKEN_SECRET, else the secret kept in dataDir, which
    // is created from fresh random bytes (owner-only file) on first use and reused after.
    // Throws ArgumentError for an unreadable or short secret, StateError when the data folder's
    // secret cannot be read or written.
    static QByteArray resolve(const QString& secretFile, const QString& dataDir);

    // Fresh random bytes from the system's secure source.
    static QByteArray generate();

    // The secret itself; throws ArgumentError naming source when it is too short.
    static QByteArray checked(QByteArray secret, const QString& source);

private:
    static QByteArray loadOrCreate(const QString& dataDir);
};

} // namespace pelorin::cloud
