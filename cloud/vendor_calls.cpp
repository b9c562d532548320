/*
 * Picks the address to call: the vendor's own, or for https with a root set, one rebuilt under
 * that root. Both go through the same last check on scheme and host, and an empty text means no
 * call.
 */
#include "cloud/vendor_calls.h"

#include <QHostAddress>
#include <QUrl>

namespace pelorin::cloud {

namespace {

bool vendorCallLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Parses a literal address without a name lookup, so a host name other than localhost gives a
    // null address and fails.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QString VendorCalls::route(const QString& vendorUrl) const
{
    const QUrl vendor(vendorUrl, QUrl::StrictMode);
    if (!vendor.isValid() || vendor.host().isEmpty())
        return {};
    QUrl target = vendor;
    if (!root.isEmpty() && vendor.scheme() == QLatin1String("https")) {
        target = QUrl(root, QUrl::StrictMode);
        QString prefix = target.path(QUrl::FullyEncoded);
        while (prefix.endsWith(QLatin1Char('/')))
            prefix.chop(1);
        // The slashes cut above keep the join single: root path /a/ and path /b on v.example give
        // /a/v.example/b.
        target.setPath(prefix + QLatin1Char('/') + vendor.host().toLower() + vendor.path(QUrl::FullyEncoded),
                       QUrl::StrictMode);
    }
    if (!target.isValid() || target.host().isEmpty())
        return {};
    if (target.scheme() == QLatin1String("https")
        || (target.scheme() == QLatin1String("http") && vendorCallLoopback(target.host())))
        return target.toString(QUrl::FullyEncoded);
    return {};
}

} // namespace pelorin::cloud
