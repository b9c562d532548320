#pragma once

#include "app/core/app_api.h"

#include <QString>

namespace pelorin {

// Every folder the program uses comes from here. Tests point all of them into one temporary
// folder so parallel tests never share a file.
class AppPaths {
public:
    // %LOCALAPPDATA% on Windows, the generic data location elsewhere.
    static QString localAppData();
    // Internal copies of documents: the user's Documents on Windows, the application data
    // location elsewhere so copies stay out of the user's own folder.
    static QString documents();
    PELORIN_APP_API static QString temp();
    // Large temporary files (a backup document of tens of MB): beside the account's data, on its
    // disk, since the system's temporary folder is often memory.
    static QString workingFiles();
    static QString preferencesFile();

    // Puts every folder under root (an empty root restores the real locations).
    static void setRootForTesting(const QString& root);

    // base joined with a relative path that comes from data; refuses anything that would
    // leave base (absolute paths, "..").
    static QString confine(const QString& base, const QString& relative);

    // Creates the folder when missing; throws StateError when it cannot.
    PELORIN_APP_API static QString ensureFolder(const QString& path);
};

} // namespace pelorin
