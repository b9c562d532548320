#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

struct BoatFinancesData;

// The page a charter screen opens over and reports back to (the boat finances page), as the
// charter screens need it: they sit below that page and may not include it.
class CharterPage {
public:
    // The page's widget: the bars, dialogs, access rights and records of the charter screens.
    virtual QWidget* pageWidget() = 0;
    virtual const QString& language() const = 0;
    virtual const BoatFinancesData& data() const = 0;
    // The follow-ups of a charter's change; each shows its own failures.
    virtual QCoro::Task<> syncBookingCalendar(QString charterUuid) = 0;
    virtual QCoro::Task<> syncCharterMeters(std::optional<qint64> boatId) = 0;

protected:
    ~CharterPage() = default;
};

} // namespace pelorin
