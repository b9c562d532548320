#pragma once

#include "app/core/json_value.h"
#include "app/safety/marivo_links.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace pelorin {

// What the notification centre shows of one assistance incident. Every value in it came from
// another user, so the links are built from checked numbers only and the texts are shown plain.
struct MarivoIncidentView {
    QString id;
    bool urgent = false;
    QString boatName;
    QString details;
    // "GPS: 37.942100, 23.646500" with its map link, only for a position on the globe.
    std::optional<QString> position;
    QUrl mapUrl;
    // The normalised number with its dialer link, only for a number the network accepts.
    std::optional<QString> phone;
    QUrl dialUrl;
};

MarivoIncidentView marivoIncidentView(const JsonValue& incident);

} // namespace pelorin
