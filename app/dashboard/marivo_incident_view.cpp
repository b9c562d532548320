/*
 * Turns one incident into the values its card shows. Texts get a fallback, and each link is built
 * first so that its validity decides whether the matching text is set.
 */
#include "app/dashboard/marivo_incident_view.h"

#include "app/safety/marivo_alerts.h"
#include "app/safety/marivo_phone.h"

namespace pelorin {

MarivoIncidentView marivoIncidentView(const JsonValue& incident)
{
    MarivoIncidentView view;
    view.id = marivoIncidentText(incident.value(QStringLiteral("id"))).value_or(QString());
    view.urgent = MarivoAlerts::isUrgent(incident);
    view.boatName = marivoIncidentText(incident.value(QStringLiteral("boatName"))).value_or(QStringLiteral("Marivo"));
    view.details = marivoIncidentText(incident.value(QStringLiteral("details"))).value_or(QString());

    const JsonValue latitude = incident.value(QStringLiteral("latitude"));
    const JsonValue longitude = incident.value(QStringLiteral("longitude"));
    view.mapUrl = marivoMapUrl(latitude, longitude);
    // The numbers are formatted only once the link has proved valid. Otherwise position stays
    // empty, and the card leaves out the whole row, button included; phone below follows the same
    // rule.
    if (view.mapUrl.isValid())
        view.position = QStringLiteral("GPS: ") + QString::number(latitude.toNumber(), 'f', 6) + QStringLiteral(", ")
            + QString::number(longitude.toNumber(), 'f', 6);

    const QString phone = normalizeMarivoPhone(incident.value(QStringLiteral("contactPhone")).toVariant());
    view.dialUrl = marivoDialUrl(phone);
    if (view.dialUrl.isValid())
        view.phone = phone;
    return view;
}

} // namespace pelorin
