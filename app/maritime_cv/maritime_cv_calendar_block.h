#pragma once

#include <QString>

class QBoxLayout;
class QWidget;

namespace pelorin {

struct MaritimeCvCalendar;
struct MaritimeCvForm;

// The editor's availability calendar in both modes: the month view, its booking block and the
// sync switch, added to `column` (its widgets' parent `parent`). They change the calendar and the
// form they are given, both the editor's, which outlives them.
void addMaritimeCvCalendarBlock(QBoxLayout* column, QWidget* parent, MaritimeCvCalendar& calendar, MaritimeCvForm& form,
                                const QString& language, bool availabilityPage);

} // namespace pelorin
