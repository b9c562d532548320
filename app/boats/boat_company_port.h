#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace pelorin {

class Database;

struct OwnerCompany {
    qint64 id = 0;
    QString name;
};

// The owner's companies by name, and the one the boat is linked to, if any.
struct CompanySelection {
    std::vector<OwnerCompany> companies;
    std::optional<qint64> linkedCompanyId;
};

// What the boat set-up reads and writes of the owner's companies, whose records belong to an
// area above the boats. The companies connect their store calls at start; a call made before
// that fails with a state error. Each call runs over the executor given, so it joins the
// caller's read or write.
class BoatCompanyPort {
public:
    struct Stores {
        // Every company by name and, when a boat is given, the company it belongs to.
        std::function<CompanySelection(Database&, std::optional<qint64> boatId)> selection;
        // The boat then belongs to that company, or to none.
        std::function<void(Database&, qint64 boatId, std::optional<qint64> companyId)> setBoatCompany;
    };

    static BoatCompanyPort& instance();

    void connect(Stores stores) { m_stores = std::move(stores); }
    // Also the reset between tests.
    void disconnect() { m_stores = Stores{}; }

    CompanySelection selection(Database& db, std::optional<qint64> boatId) const;
    void setBoatCompany(Database& db, qint64 boatId, std::optional<qint64> companyId) const;

private:
    BoatCompanyPort() = default;
    Stores m_stores;
};

} // namespace pelorin
