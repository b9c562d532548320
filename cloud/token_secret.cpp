/*
 * Takes the signing secret from the first source that is set: a named file, the environment
 * variable, or a file in the data folder that is created when missing. A source that is set but
 * unreadable or too short throws; it does not fall through to the next one.
 */
#include "cloud/token_secret.h"

#include "app/core/errors.h"
#include "app/core/paths.h"

#include <QDir>
#include <QFile>

#include <openssl/rand.h>

namespace pelorin::cloud {

namespace {

QByteArray readSecretFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ArgumentError(QStringLiteral("Cannot read the token secret file %1: %2").arg(path, file.errorString()));
    QByteArray secret = file.readAll();
    // A line break at the end would otherwise become part of the key; "\r\n" loses both bytes, and
    // so do repeated breaks.
    while (secret.endsWith('\n') || secret.endsWith('\r'))
        secret.chop(1);
    return secret;
}

} // namespace

QByteArray TokenSecret::generate()
{
    QByteArray bytes(minimumBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size())) != 1)
        throw StateError(QStringLiteral("The system's random source failed."));
    return bytes;
}

QByteArray TokenSecret::checked(QByteArray secret, const QString& source)
{
    // Counts the bytes as given, without decoding: 32 pass and 31 throw.
    if (secret.size() < minimumBytes)
        throw ArgumentError(
            QStringLiteral("The token secret from %1 is shorter than %2 bytes.").arg(source).arg(minimumBytes));
    return secret;
}

QByteArray TokenSecret::resolve(const QString& secretFile, const QString& dataDir)
{
    if (!secretFile.isEmpty())
        return checked(readSecretFile(secretFile), secretFile);
    const QByteArray fromEnvironment = qgetenv("PELORIN_CLOUD_TOKEN_SECRET");
    // An unset variable and an empty one look the same here, and both lead to the data folder.
    if (!fromEnvironment.isEmpty())
        return checked(fromEnvironment, QStringLiteral("PELORIN_CLOUD_TOKEN_SECRET"));
    return loadOrCreate(dataDir);
}

QByteArray TokenSecret::loadOrCreate(const QString& dataDir)
{
    AppPaths::ensureFolder(dataDir);
    const QString path = QDir(dataDir).filePath(storedFileName());
    if (!QFile::exists(path)) {
        // Written under another name first and renamed, so a crash never leaves a short secret;
        // the rename fails when a second server got there first, and its secret is used.
        const QString partial = path + QStringLiteral(".partial");
        // A partial file left by a crash would make the NewOnly open below fail on every later
        // start.
        QFile::remove(partial);
        QFile file(partial);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw StateError(
                QStringLiteral("Cannot create the token secret in %1: %2").arg(dataDir, file.errorString()));
        const QByteArray secret = generate();
        // QFile buffers what it is given, so a full disk may show only at the flush; both must
        // succeed before the file gets its final name.
        const bool written = file.write(secret) == secret.size() && file.flush();
        file.close();
        if (!written) {
            QFile::remove(partial);
            throw StateError(QStringLiteral("Cannot write the token secret in %1.").arg(dataDir));
        }
        if (!QFile::rename(partial, path))
            QFile::remove(partial);
    }
    // Read back even when it was just generated, since the file under this name may be another
    // server's.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("Cannot read the token secret in %1: %2").arg(dataDir, file.errorString()));
    // Nothing is trimmed here, unlike in readSecretFile(): random bytes may themselves end in a
    // line break value.
    const QByteArray secret = file.readAll();
    if (secret.size() < minimumBytes)
        throw StateError(QStringLiteral("The token secret in %1 is damaged; remove %2 to make a new one.")
                             .arg(dataDir, storedFileName()));
    return secret;
}

} // namespace pelorin::cloud
