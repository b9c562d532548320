#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// How one VAT lookup ended: the register's answer as a map, or the function's failure code, or
// neither (anything else went wrong).
struct VatLookupOutcome {
    std::optional<JsonValue> result;
    QString failureCode;
};

// The client of the cloud function checkVatVies (europe-west1) through the callable client.
class VatLookupClient {
public:
    static constexpr std::chrono::seconds kTimeout{60};

    // Sends {"countryCode", "vatNumber"} with the signed-in user's ID token and waits at most
    // kTimeout on the timer source. Never throws.
    static QCoro::Task<VatLookupOutcome> checkVatVies(QString countryCode, QString vatNumber);
};

// The message for a lookup without a result.
QString vatLookupFailureText(const VatLookupOutcome& outcome, const QString& language);

} // namespace pelorin
