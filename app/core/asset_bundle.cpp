/*
 * Turns an asset key into a path below one root folder and reads the file there. Every lookup goes
 * through resolve(), so the key is confined to the folder before the disk is touched.
 */
#include "app/core/asset_bundle.h"

#include "app/core/errors.h"
#include "app/core/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace pelorin {

namespace {

AppError assetMissing(const QString& key)
{
    return AppError(QStringLiteral("Unable to load asset: \"%1\".").arg(key));
}

} // namespace

AssetBundle& AssetBundle::instance()
{
    static AssetBundle bundle;
    return bundle;
}

void AssetBundle::resetForTesting()
{
    instance().m_root.clear();
}

void AssetBundle::setRoot(const QString& root)
{
    m_root = root;
}

QString AssetBundle::resolve(const QString& key) const
{
    if (m_root.isEmpty())
        throw StateError(QStringLiteral("The application's assets are not available."),
                         QStringLiteral("Τα αρχεία της εφαρμογής δεν είναι διαθέσιμα."));
    QString relative = key;
    // Only one leading "assets/" (7 characters) is dropped: "assets/fonts/a.ttf" becomes
    // "fonts/a.ttf".
    if (relative.startsWith(QLatin1String("assets/")))
        relative.remove(0, 7);
    return AppPaths::confine(m_root, relative);
}

bool AssetBundle::contains(const QString& key) const
{
    try {
        return QFileInfo(resolve(key)).isFile();
    } catch (const AppError&) {
        return false;
    }
}

QString AssetBundle::filePath(const QString& key) const
{
    const QString path = resolve(key);
    if (!QFileInfo(path).isFile())
        throw assetMissing(key);
    return path;
}

QByteArray AssetBundle::load(const QString& key) const
{
    QFile file(resolve(key));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        throw assetMissing(key);
    QByteArray bytes = file.readAll();
    // readAll() returns what it got before a read error, so only the error state tells a cut-off
    // asset from a whole one.
    if (file.error() != QFileDevice::NoError)
        throw assetMissing(key);
    return bytes;
}

QString AssetBundle::loadText(const QString& key) const
{
    const QByteArray bytes = load(key);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts lazily: storing the result in a QString runs it, and only then does
    // hasError() mean anything. Stateless makes a sequence cut off at the end count as an error
    // too.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw FormatError(QStringLiteral("The asset \"%1\" is not UTF-8 text.").arg(key));
    return text;
}

} // namespace pelorin
