/*
 * Prints plain debug lines and derives an exception's short type name.
 */
#include "app/core/diagnostics.h"

#include <QDebug>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#include <cstdlib>
#endif

namespace pelorin {

void debugLine(const QString& line)
{
    qDebug().noquote() << line;
}

QString errorTypeName(const std::exception& error)
{
    // Through the reference, typeid gives the thrown object's own type, not std::exception.
    const char* raw = typeid(error).name();
    QString name;
#if defined(__GNUG__)
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    name = QString::fromUtf8(status == 0 && demangled ? demangled : raw);
    // The demangler allocates with malloc; free() accepts the null of a failure.
    std::free(demangled);
#else
    name = QString::fromUtf8(raw);
    for (const char* prefix : {"class ", "struct "})
        if (name.startsWith(QLatin1String(prefix)))
            name.remove(0, int(qstrlen(prefix)));
#endif
    // "pelorin::StateError" has its last "::" at 7, so the text from 9 remains.
    const int scope = name.lastIndexOf(QStringLiteral("::"));
    return scope < 0 ? name : name.mid(scope + 2);
}

} // namespace pelorin
