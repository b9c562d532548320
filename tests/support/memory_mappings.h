#pragma once

// What the kernel says of a mapping of this process's memory.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <cstddef>

namespace pelorin::test {

struct Mapping {
    quintptr from = 0;
    quintptr to = 0;
    QList<QByteArray> flags;
};

// The mapping that holds the address, or the one /proc/self/smaps names so ("[heap]"), as
// smaps lists it; empty when there is none.
inline Mapping mappingOf(const void* address, const QByteArray& name = {})
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = quintptr(address);
    Mapping found;
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // A mapping's line begins with its range; its fields' lines with a name and a colon.
        const qsizetype space = line.indexOf(' ');
        const qsizetype dash = line.left(space).indexOf('-');
        if (dash > 0 && !line.left(space).contains(':')) {
            const quintptr from = line.left(dash).toULongLong(nullptr, 16);
            const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            inside = name.isEmpty() ? from <= at && at < to : line.trimmed().endsWith(name);
            if (inside)
                found = {from, to, {}};
        } else if (inside && line.startsWith("VmFlags:")) {
            found.flags = line.mid(8).simplified().split(' ');
            return found;
        }
    }
    return {};
}

} // namespace pelorin::test
