#pragma once

#include <QString>

namespace pelorin::cloud {

// Where Pelorin's own functions send the calls they make to vendors. With a root, a vendor
// address https://HOST/PATH goes to ROOT/HOST/PATH instead (a stand-in), as the application's
// PELORIN_CLOUD_URL does; plain http is used only towards loopback.
struct VendorCalls {
    QString viesUrl = QStringLiteral("https://ec.europa.eu/taxation_customs/vies/rest-api/check-vat-number");
    // Empty: the vendors themselves.
    QString root;
    // The root is this server itself, known only once it is bound.
    bool toSelf = false;

    // The address to call for a vendor address, or empty when it would leave the machine
    // unencrypted.
    QString route(const QString& vendorUrl) const;
};

} // namespace pelorin::cloud
