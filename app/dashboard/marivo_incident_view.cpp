#include "app/dashboard/marivo_incident_view.h"

#include "app/safety/marivo_alerts.h"
#include "app/safety/marivo_phone.h"

#include <QUrlQuery>
#include <cmath>

namespace pelorin {

namespace {

bool marivoCoordinate(const JsonValue& value, double limit)
{
    return value.isNumber() && std::isfinite(value.toNumber()) && std::abs(value.toNumber()) <= limit;
}

// Absent stays absent; any other value in its text form.
std::optional<QString> marivoText(const JsonValue& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.isString() ? value.toString() : QString::fromUtf8(value.serialize());
}

} // namespace

QUrl marivoMapUrl(const JsonValue& latitude, const JsonValue& longitude)
{
    if (!marivoCoordinate(latitude, 90) || !marivoCoordinate(longitude, 180))
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("api"), QStringLiteral("1"));
    // The numbers as they were received, in their shortest plain form.
    query.addQueryItem(QStringLiteral("query"),
                       QString::fromUtf8(latitude.serialize()) + QLatin1Char(',') + QString::fromUtf8(longitude.serialize()));
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("www.google.com"));
    url.setPath(QStringLiteral("/maps/search/"));
    url.setQuery(query);
    return url;
}

QUrl marivoDialUrl(const QString& normalisedPhone)
{
    if (!isMarivoPhone(normalisedPhone))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(normalisedPhone);
    return url;
}

MarivoIncidentView marivoIncidentView(const JsonValue& incident)
{
    MarivoIncidentView view;
    view.id = marivoText(incident.value(QStringLiteral("id"))).value_or(QString());
    view.urgent = MarivoAlerts::isUrgent(incident);
    view.boatName = marivoText(incident.value(QStringLiteral("boatName"))).value_or(QStringLiteral("Marivo"));
    view.details = marivoText(incident.value(QStringLiteral("details"))).value_or(QString());

    const JsonValue latitude = incident.value(QStringLiteral("latitude"));
    const JsonValue longitude = incident.value(QStringLiteral("longitude"));
    view.mapUrl = marivoMapUrl(latitude, longitude);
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
