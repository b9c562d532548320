#pragma once

#include "app/core/row.h"

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What the boats' reminders read of the medical kit, whose records belong to an area above
// them. The kit connects its readers at start; a read asked for before that fails with a state
// error.
class MedicalKitPort {
public:
    struct Readers {
        // Every boat's medical items in id order.
        std::function<QCoro::Task<Rows>(AccountDatabase&)> allItems;
        // The catalogue row of a code; none when the catalogue has no such code.
        std::function<QCoro::Task<std::optional<Row>>(AccountDatabase&, QString code)> catalogItem;
    };

    static MedicalKitPort& instance();

    void connect(Readers readers) { m_readers = std::move(readers); }
    // Also the reset between tests.
    void disconnect() { m_readers = Readers{}; }

    QCoro::Task<Rows> allItems(AccountDatabase& records);
    QCoro::Task<std::optional<Row>> catalogItem(AccountDatabase& records, QString code);

private:
    MedicalKitPort() = default;
    Readers m_readers;
};

} // namespace pelorin
