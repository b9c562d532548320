#pragma once

// The one way a dialog hands back what was typed: its own form type, through presentForm (a
// dialog over the page) or pushForm (a page of its own).

#include "app/ui/modal_overlay.h"

#include <QStringList>
#include <QVariant>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

namespace form_card {

// Shows a dialog (taking ownership) modally over the page holding `over` with those options.
// Gives the value it closed with; nothing when it was dismissed or went away. Reached only
// through presentForm.
QCoro::Task<std::optional<QVariant>> present(QWidget* over, QWidget* dialog, ModalOptions options);
// Pushes a page (taking ownership) on the stack that holds `from`; the value it was popped
// with, nothing when it went any other way. Reached only through pushForm.
QCoro::Task<std::optional<QVariant>> push(const QWidget* from, QWidget* page);

// The form a closed dialog or popped page answered, when it is a Form.
template <typename Form> std::optional<Form> typed(const std::optional<QVariant>& answer)
{
    // A flag, a map or a list of positions says nothing of what it holds; a form type does.
    static_assert(
        std::negation_v<
            std::disjunction<std::is_arithmetic<Form>, std::is_same<Form, QVariant>, std::is_same<Form, QVariantMap>,
                             std::is_same<Form, QVariantHash>, std::is_same<Form, QVariantList>,
                             std::is_same<Form, QStringList>, std::is_same<Form, QString>>>,
        "a dialog closes with a form type of its own");
    if (!answer || answer->metaType() != QMetaType::fromType<Form>())
        return std::nullopt;
    return answer->value<Form>();
}

} // namespace form_card

// Shows a dialog that closes with its typed form (ModalOverlay::close with QVariant::fromValue
// of a declared metatype): the form when confirmed, nothing when dismissed or closed with
// anything else.
template <typename Form>
QCoro::Task<std::optional<Form>> presentForm(QWidget* over, QWidget* dialog, ModalOptions options)
{
    QCoro::Task<std::optional<QVariant>> shown = form_card::present(over, dialog, options);
    co_return form_card::typed<Form>(co_await std::move(shown));
}

// The same on a centred card at most `maxWidth` wide and 92 % of the page high.
template <typename Form>
QCoro::Task<std::optional<Form>> presentForm(QWidget* over, QWidget* dialog, int maxWidth = 560)
{
    ModalOptions options;
    options.maxWidth = maxWidth;
    options.maxHeightShare = 0.92;
    QCoro::Task<std::optional<Form>> shown = presentForm<Form>(over, dialog, options);
    co_return co_await std::move(shown);
}

// Pushes a page that pops itself with its typed form (popPage with QVariant::fromValue of a
// declared metatype): the form when saved, nothing when left any other way.
template <typename Form> QCoro::Task<std::optional<Form>> pushForm(const QWidget* from, QWidget* page)
{
    QCoro::Task<std::optional<QVariant>> shown = form_card::push(from, page);
    co_return form_card::typed<Form>(co_await std::move(shown));
}

} // namespace pelorin
