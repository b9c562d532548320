#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace pelorin {

// The links and texts shown of an assistance incident. Every value in it came from another
// user, so links are built from checked numbers only and texts are shown plain.

// A web map search on the two numbers in their plain form; empty unless both are finite
// numbers within ±90 and ±180.
QUrl marivoMapUrl(const JsonValue& latitude, const JsonValue& longitude);
// A "tel" link; empty unless the normalised number is one the network accepts.
QUrl marivoDialUrl(const QString& normalisedPhone);
// A value of the incident as text: text as it is, another value in its serialised form,
// nothing when absent.
std::optional<QString> marivoIncidentText(const JsonValue& value);

} // namespace pelorin
