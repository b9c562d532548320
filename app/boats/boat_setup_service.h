#pragma once

#include "app/boats/boat.h"
#include "app/boats/boat_setup_form.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class Database;
class DatabaseService;

// A boat's legal status and charter modes (table boat_usage_settings).
struct BoatUsage {
    QString legalStatus = QStringLiteral("private"); // "private" or "commercial"
    bool crewedEnabled = false;
    bool bareboatEnabled = false;
};

struct OwnerCompany {
    qint64 id = 0;
    QString name;
};

// The owner's companies by name, and the one the boat is linked to, if any.
struct CompanySelection {
    std::vector<OwnerCompany> companies;
    std::optional<qint64> linkedCompanyId;
};

// The reads and writes of the boat set-up screen, on the service of the screen's context.
// The usage and company tables are account tables: a shared boat's service has neither.
class BoatSetupService {
public:
    // CREATE TABLE IF NOT EXISTS boat_usage_settings, as the schema defines it.
    static void ensureUsageTable(Database& db);

    // The stored usage of the boat; the start values when it has no row.
    static QCoro::Task<BoatUsage> loadUsage(DatabaseService& service, qint64 boatId);
    // Makes sure the company tables exist, then reads every company (by name, case ignored) and
    // the boat's link when a boat is given.
    static QCoro::Task<CompanySelection> loadCompanies(DatabaseService& service, std::optional<qint64> boatId);

    // Writes the boat the form describes: an update when boatId names a stored boat, else an
    // insert. Gives the boat's id.
    static QCoro::Task<qint64> saveBoat(DatabaseService& service, BoatSetupForm form, std::optional<qint64> boatId,
                                        QDateTime now);
    // The usage row and the company link of the boat, in one transaction; no link row when
    // companyId is null. The two charter flags are kept as they stand for a private boat too.
    // Then asks for the automatic backup, which a newly inserted boat has not asked for yet.
    static QCoro::Task<> saveUsageAndCompany(DatabaseService& service, qint64 boatId, BoatUsage usage,
                                             std::optional<qint64> companyId, QDateTime now);
};

} // namespace pelorin
