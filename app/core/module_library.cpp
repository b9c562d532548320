#include "app/core/module_library.h"

#include "app/core/diagnostics.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace pelorin {

QFunctionPointer moduleEntry(const QString& name, const char* entry)
{
    // Never unloaded: what the entry hands out points into the module.
    QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/") + name));
    const QFunctionPointer function = module.resolve(entry);
    if (!function)
        debugLine(QStringLiteral("The module %1 cannot be loaded: %2").arg(name, module.errorString()));
    return function;
}

} // namespace pelorin
