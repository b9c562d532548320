#pragma once

#include <QVariant>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// Shows a form (taking ownership) modally over the page holding `over`, on a centred card at
// most `maxWidth` wide and 92 % of the page high. Gives the value the form closed with; nothing
// when it was dismissed or went away.
QCoro::Task<std::optional<QVariant>> presentFormDialog(QWidget* over, QWidget* form, int maxWidth = 560);

} // namespace pelorin
