#pragma once

#include <QString>
#include <QStringList>

namespace pelorin::engine {

// What the engine is created from. Relative paths are taken from the program's own folder,
// never from the working directory, so a stray data/ folder where the user happens to stand
// is never loaded.
struct EngineProject {
    QString assetsFolder;
    QString applicationLibrary;
    // The module of the plugins loaded at their first call (platform/plugins/deferred_plugins.h).
    QString deferredPlugins;
    // The module of the program's single-instance socket (host/instance_socket.h).
    QString instanceSocket;
    QStringList entryArguments;

    // baseFolder/assets, and the application library and the modules inside baseFolder.
    static EngineProject fromBaseFolder(const QString& baseFolder);

    // A path of the project made absolute against the program's folder.
    static QString resolve(const QString& path);
};

} // namespace pelorin::engine
