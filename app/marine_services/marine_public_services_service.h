#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <chrono>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The public services function (marinePublicServices) through the callable client: a refusal
// arrives as CloudFunctionError with the function's message as its text.
class MarinePublicServicesService {
public:
    static constexpr std::chrono::seconds kTimeout{30};

    // Every entry the caller may see, page after page as the function answers them.
    QCoro::Task<std::vector<JsonValue>> list() const;
    QCoro::Task<> save(JsonValue item) const;
    QCoro::Task<> remove(QString id) const;
};

} // namespace pelorin
