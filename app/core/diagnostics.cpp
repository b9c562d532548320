#include "app/core/diagnostics.h"

#include <QDebug>

namespace pelorin {

void debugLine(const QString& line)
{
    qDebug().noquote() << line;
}

} // namespace pelorin
