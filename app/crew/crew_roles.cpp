#include "app/crew/crew_roles.h"

namespace pelorin {

QString roleLabel(const QString& role, bool greek)
{
    if (role == QLatin1String("owner"))
        return greek ? QStringLiteral("Ιδιοκτήτης") : QStringLiteral("Owner");
    if (role == QLatin1String("captain"))
        return greek ? QStringLiteral("Καπετάνιος") : QStringLiteral("Captain");
    return greek ? QStringLiteral("Πλήρωμα / Ναύτης") : QStringLiteral("Crew");
}

} // namespace pelorin
