/*
 * Turns the answer of a modal or a pushed page into an optional, where an invalid QVariant means
 * no answer.
 */
#include "app/ui/form_dialog.h"

#include "app/ui/root_navigator.h"

namespace pelorin::form_card {

QCoro::Task<std::optional<QVariant>> present(QWidget* over, QWidget* dialog, ModalOptions options)
{
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, dialog, options);
    const QVariant answer = co_await std::move(shown);
    // Validity alone decides: QVariant(false) is valid and is passed on, and `typed` then refuses
    // it by its type.
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer;
}

QCoro::Task<std::optional<QVariant>> push(const QWidget* from, QWidget* page)
{
    QCoro::Task<QVariant> shown = RootNavigator::of(from).push(page);
    const QVariant answer = co_await std::move(shown);
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer;
}

} // namespace pelorin::form_card
