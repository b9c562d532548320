#include "app/boats/media_module.h"

#include "app/core/diagnostics.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace pelorin {

const MediaModule* MediaModule::load()
{
    // Tried once: a module that failed to load stays missing for the rest of the process.
    static const MediaModule* const loaded = []() -> const MediaModule* {
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/pelorin_media"));
        // The library stays loaded for the rest of the process: the table points into it.
        QLibrary module(path);
        const auto entry = reinterpret_cast<MediaModuleEntry>(module.resolve(kMediaModuleEntrySymbol));
        if (!entry) {
            debugLine(QStringLiteral("The media module cannot be loaded: ") + module.errorString());
            return nullptr;
        }
        return entry();
    }();
    return loaded;
}

} // namespace pelorin
