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

// The same for a dialog that closes with its typed form (QVariant::fromValue of a declared
// metatype): the form when confirmed, nothing when dismissed or closed with anything else.
template <typename Form>
QCoro::Task<std::optional<Form>> presentForm(QWidget* over, QWidget* dialog, int maxWidth = 560)
{
    QCoro::Task<std::optional<QVariant>> shown = presentFormDialog(over, dialog, maxWidth);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || answer->metaType() != QMetaType::fromType<Form>())
        co_return std::nullopt;
    co_return answer->value<Form>();
}

} // namespace pelorin
