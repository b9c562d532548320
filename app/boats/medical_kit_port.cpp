#include "app/boats/medical_kit_port.h"

#include "app/core/errors.h"

namespace pelorin {

namespace {

[[noreturn]] void medicalKitUnavailable()
{
    throw StateError(QStringLiteral("The medical kit is not available."),
                     QStringLiteral("Το φαρμακείο δεν είναι διαθέσιμο."));
}

} // namespace

MedicalKitPort& MedicalKitPort::instance()
{
    static MedicalKitPort port;
    return port;
}

QCoro::Task<Rows> MedicalKitPort::allItems(AccountDatabase& records)
{
    if (!m_readers.allItems)
        medicalKitUnavailable();
    // A copy, so a reader replaced meanwhile does not pull the function out from under the call.
    const auto reader = m_readers.allItems;
    QCoro::Task<Rows> read = reader(records);
    co_return co_await std::move(read);
}

QCoro::Task<std::optional<Row>> MedicalKitPort::catalogItem(AccountDatabase& records, QString code)
{
    if (!m_readers.catalogItem)
        medicalKitUnavailable();
    const auto reader = m_readers.catalogItem;
    QCoro::Task<std::optional<Row>> read = reader(records, std::move(code));
    co_return co_await std::move(read);
}

} // namespace pelorin
