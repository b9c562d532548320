/*
 * Derives the project's paths from one base folder and, as a separate step, makes a path absolute
 * against the program's folder.
 */
#include "platform/engine/engine_project.h"

#include <QCoreApplication>
#include <QDir>

namespace pelorin::engine {

EngineProject EngineProject::fromBaseFolder(const QString& baseFolder)
{
    EngineProject project;
    project.assetsFolder = baseFolder + QStringLiteral("/assets");
    project.applicationLibrary = baseFolder + QLatin1Char('/') + QStringLiteral(PELORIN_APP_LIBRARY_FILE);
    project.deferredPlugins = baseFolder + QLatin1Char('/') + QStringLiteral(PELORIN_DEFERRED_PLUGINS_FILE);
    project.instanceSocket = baseFolder + QLatin1Char('/') + QStringLiteral(PELORIN_INSTANCE_SOCKET_FILE);
    return project;
}

// With the program in /opt/app, "data/assets" gives /opt/app/data/assets and "../x" gives /opt/x;
// an absolute path is only cleaned.
QString EngineProject::resolve(const QString& path)
{
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + path);
}

} // namespace pelorin::engine
