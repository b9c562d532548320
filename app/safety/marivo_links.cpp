/*
 * Turns untrusted incident values into a map link, a dial link or display text, giving an empty
 * result when a value fails its check. The functions keep no state and can be called in any order.
 */
#include "app/safety/marivo_links.h"

#include "app/safety/marivo_phone.h"

#include <QUrlQuery>
#include <cmath>

namespace pelorin {

namespace {

bool marivoLinkCoordinate(const JsonValue& value, double limit)
{
    // The type test comes first, so a text such as "45" is refused rather than converted. The
    // limit itself passes: 90 is a valid latitude, 90.1 is not.
    return value.isNumber() && std::isfinite(value.toNumber()) && std::abs(value.toNumber()) <= limit;
}

} // namespace

QUrl marivoMapUrl(const JsonValue& latitude, const JsonValue& longitude)
{
    if (!marivoLinkCoordinate(latitude, 90) || !marivoLinkCoordinate(longitude, 180))
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("api"), QStringLiteral("1"));
    // The numbers as they were received, in their shortest plain form.
    query.addQueryItem(QStringLiteral("query"),
                       QString::fromUtf8(latitude.serialize()) + QLatin1Char(',')
                           + QString::fromUtf8(longitude.serialize()));
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("www.google.com"));
    url.setPath(QStringLiteral("/maps/search/"));
    url.setQuery(query);
    return url;
}

QUrl marivoDialUrl(const QString& normalisedPhone)
{
    // After this check the path holds only digits and perhaps a leading plus.
    if (!isMarivoPhone(normalisedPhone))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(normalisedPhone);
    return url;
}

std::optional<QString> marivoIncidentText(const JsonValue& value)
{
    if (value.isNull())
        return std::nullopt;
    // The number 12 becomes "12"; an empty text stays a present, empty value, distinct from the
    // null case above.
    return value.isString() ? value.toString() : QString::fromUtf8(value.serialize());
}

} // namespace pelorin
