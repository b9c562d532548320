#pragma once

// The one way a dialog hands back what was typed: its own form type, through presentForm.

#include <QStringList>
#include <QVariant>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

namespace form_card {

// Shows a dialog (taking ownership) modally over the page holding `over`, on a centred card at
// most `maxWidth` wide and 92 % of the page high. Gives the value it closed with; nothing when
// it was dismissed or went away. Reached only through presentForm.
QCoro::Task<std::optional<QVariant>> present(QWidget* over, QWidget* dialog, int maxWidth);

} // namespace form_card

// Shows a dialog that closes with its typed form (ModalOverlay::close with QVariant::fromValue
// of a declared metatype): the form when confirmed, nothing when dismissed or closed with
// anything else.
template <typename Form>
QCoro::Task<std::optional<Form>> presentForm(QWidget* over, QWidget* dialog, int maxWidth = 560)
{
    // A flag, a map or a list of positions says nothing of what it holds; a form type does.
    static_assert(
        !std::is_arithmetic_v<
            Form> && !std::is_same_v<Form, QVariant> && !std::is_same_v<Form, QVariantMap> && !std::is_same_v<Form, QVariantHash> && !std::is_same_v<Form, QVariantList> && !std::is_same_v<Form, QStringList> && !std::is_same_v<Form, QString>,
        "a dialog closes with a form type of its own");
    QCoro::Task<std::optional<QVariant>> shown = form_card::present(over, dialog, maxWidth);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || answer->metaType() != QMetaType::fromType<Form>())
        co_return std::nullopt;
    co_return answer->value<Form>();
}

} // namespace pelorin
