/*
 * Forwards company calls to functions stored in one process-wide object, checking first that the
 * function needed is set. Each is checked by itself, so connecting only one leaves the other
 * failing.
 */
#include "app/boats/boat_company_port.h"

#include "app/core/errors.h"

namespace pelorin {

namespace {

[[noreturn]] void boatCompaniesUnavailable()
{
    throw StateError(QStringLiteral("The companies are not available."),
                     QStringLiteral("Οι εταιρείες δεν είναι διαθέσιμες."));
}

} // namespace

BoatCompanyPort& BoatCompanyPort::instance()
{
    static BoatCompanyPort port;
    return port;
}

CompanySelection BoatCompanyPort::selection(Database& db, std::optional<qint64> boatId) const
{
    // Calling an empty std::function would throw std::bad_function_call, which carries no message
    // in the user's language.
    if (!m_stores.selection)
        boatCompaniesUnavailable();
    return m_stores.selection(db, boatId);
}

void BoatCompanyPort::setBoatCompany(Database& db, qint64 boatId, std::optional<qint64> companyId) const
{
    if (!m_stores.setBoatCompany)
        boatCompaniesUnavailable();
    m_stores.setBoatCompany(db, boatId, companyId);
}

} // namespace pelorin
