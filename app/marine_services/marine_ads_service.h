#pragma once

#include "app/core/json_value.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// A banner the advertisements function stored.
struct StoredMarineBanner {
    QString imageUrl;
    QString driveFileId;
};

// The advertisements function (marineAdvertisements) over HTTPS through the platform callable.
class MarineAdsService {
public:
    static constexpr std::chrono::seconds kTimeout{30};

    // Every advertisement the caller may see, in the function's order.
    QCoro::Task<std::vector<JsonValue>> list() const;
    // The saved advertisement's id; AppError "Firebase did not confirm advertisement save." when
    // the answer names none.
    QCoro::Task<QString> save(JsonValue item) const;
    QCoro::Task<> remove(QString id) const;
    // Stores a prepared banner, after checking that the drive is authorized for the account
    // signed in (else AppError "Authorize Drive with the account signed in to the app.").
    QCoro::Task<StoredMarineBanner> uploadBanner(QByteArray jpeg) const;
};

} // namespace pelorin
