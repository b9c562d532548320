/*
 * Works out where the program keeps its files and keeps data-supplied names inside a given folder.
 * The location methods look at the test root first, directly or through localAppData(), and go on
 * to the platform's answer only while it is empty, so one setting moves them all together. They
 * return text and create nothing; ensureFolder is the step that touches the disk.
 */
#include "app/core/paths.h"

#include "app/core/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pelorin {

namespace {

QString& testRoot()
{
    // Built at first use, so a path can be asked for even while other static objects are still
    // being initialised.
    static QString root;
    return root;
}

QString under(const QString& name)
{
    return QDir(testRoot()).filePath(name);
}

} // namespace

QString AppPaths::localAppData()
{
    if (!testRoot().isEmpty())
        return under(QStringLiteral("local"));
#ifdef _WIN32
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (!local.isEmpty())
        return QDir::cleanPath(local);
#endif
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString AppPaths::documents()
{
    if (!testRoot().isEmpty())
        return under(QStringLiteral("documents"));
#ifdef _WIN32
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("pelorin"));
#endif
}

QString AppPaths::temp()
{
    if (!testRoot().isEmpty())
        return under(QStringLiteral("tmp"));
    return QDir::tempPath();
}

QString AppPaths::workingFiles()
{
    return QDir(localAppData()).filePath(QStringLiteral("Pelorin/Working"));
}

QString AppPaths::preferencesFile()
{
    if (!testRoot().isEmpty())
        return under(QStringLiteral("config/pelorin/preferences.ini"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("pelorin/preferences.ini"));
}

void AppPaths::setRootForTesting(const QString& root)
{
    testRoot() = root;
}

QString AppPaths::confine(const QString& base, const QString& relative)
{
    const QString cleanBase = QDir::cleanPath(QDir(base).absolutePath());
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.startsWith(QLatin1Char('\\')))
        throw ArgumentError(QStringLiteral("Invalid file path."), QStringLiteral("Μη έγκυρη διαδρομή αρχείου."));
    const QString joined = QDir::cleanPath(cleanBase + QLatin1Char('/') + relative);
    // The slash is part of the test: with base /data, "../data2/f" cleans to /data2/f, which
    // begins with /data but not with /data/. A path that folds back to the base itself, such as
    // "a/..", is refused too.
    if (!joined.startsWith(cleanBase + QLatin1Char('/')))
        throw ArgumentError(QStringLiteral("Invalid file path."), QStringLiteral("Μη έγκυρη διαδρομή αρχείου."));
    return joined;
}

QString AppPaths::ensureFolder(const QString& path)
{
    // mkpath creates missing parents as well and succeeds when the folder already exists, so
    // repeated calls do no harm.
    if (!QDir().mkpath(path))
        throw StateError(QStringLiteral("Cannot create folder: ") + path);
    return path;
}

} // namespace pelorin
