#include "app/ui/form_dialog.h"

#include "app/ui/modal_overlay.h"

namespace pelorin {

QCoro::Task<std::optional<QVariant>> presentFormDialog(QWidget* over, QWidget* form, int maxWidth)
{
    ModalOptions options;
    options.maxWidth = maxWidth;
    options.maxHeightShare = 0.92;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, form, options);
    const QVariant answer = co_await std::move(shown);
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer;
}

} // namespace pelorin
