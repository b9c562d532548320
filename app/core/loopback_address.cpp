#include "app/core/loopback_address.h"

#include <QUrl>

namespace pelorin {

bool isLoopbackAddress(const QString& host)
{
    if (host.startsWith(QLatin1Char('[')))
        return false;
    // QUrl writes every IP address it reads in one canonical form: dotted decimal, or
    // lower-case compressed IPv6 with a mapped IPv4 address in dotted decimal.
    QUrl parsed;
    parsed.setHost(host);
    const QString address = parsed.host();
    if (address == QLatin1String("::1"))
        return true;
    const QString ipv4 = address.startsWith(QLatin1String("::ffff:")) ? address.mid(7) : address;
    const QStringList parts = ipv4.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return false;
    for (const QString& part : parts) {
        bool number = false;
        if (part.toUInt(&number) > 255 || !number || part.size() > 3)
            return false;
    }
    return true;
}

} // namespace pelorin
