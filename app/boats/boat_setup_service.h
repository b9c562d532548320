#pragma once

#include "app/boats/boat.h"
#include "app/boats/boat_company_port.h"
#include "app/boats/boat_setup_form.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class Database;
class AccountDatabase;

// A boat's legal status and charter modes (table boat_usage_settings).
struct BoatUsage {
    QString legalStatus = QStringLiteral("private"); // "private" or "commercial"
    bool crewedEnabled = false;
    bool bareboatEnabled = false;
};

// The reads and writes of the boat set-up screen, on the gateway of the screen's context.
// The usage and company tables are account tables: a shared boat's gateway has neither.
class BoatSetupService {
public:
    // The stored usage of the boat; the start values when it has no row.
    static QCoro::Task<BoatUsage> loadUsage(AccountDatabase& records, qint64 boatId);
    // Every company (by name, case ignored) and the boat's link when a boat is given.
    static QCoro::Task<CompanySelection> loadCompanies(AccountDatabase& records, std::optional<qint64> boatId);

    // Writes the boat the form describes: an update when boatId names a stored boat, else an
    // insert. Gives the boat's id.
    static QCoro::Task<qint64> saveBoat(AccountDatabase& records, BoatSetupForm form, std::optional<qint64> boatId,
                                        QDateTime now);
    // The usage row and the company link of the boat, as one write of the gateway; no link row
    // when companyId is null. The two charter flags are kept as they stand for a private boat
    // too. The write asks for the automatic backup, which a newly inserted boat has not asked for
    // yet.
    static QCoro::Task<> saveUsageAndCompany(AccountDatabase& records, qint64 boatId, BoatUsage usage,
                                             std::optional<qint64> companyId, QDateTime now);
};

} // namespace pelorin
