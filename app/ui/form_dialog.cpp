#include "app/ui/form_dialog.h"

#include "app/ui/modal_overlay.h"

namespace pelorin::form_card {

QCoro::Task<std::optional<QVariant>> present(QWidget* over, QWidget* dialog, int maxWidth)
{
    ModalOptions options;
    options.maxWidth = maxWidth;
    options.maxHeightShare = 0.92;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, dialog, options);
    const QVariant answer = co_await std::move(shown);
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer;
}

} // namespace pelorin::form_card
