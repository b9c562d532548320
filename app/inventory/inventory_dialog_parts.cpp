/*
 * Builds the shared pieces of the inventory dialogs: field captions and errors, the modal options,
 * the button row and the guarded save. Cancel is wired here, while save is left for the caller to
 * connect; its handler can await saveWhileOpen and close the dialog only on true.
 */
#include "app/inventory/inventory_dialog_parts.h"

#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace pelorin {

QLabel* InventoryDialogParts::fieldLabel(const QString& text, QWidget* parent)
{
    return plainLabel(text, 12, 500, &ColorScheme::onSurfaceVariant, parent);
}

QLabel* InventoryDialogParts::fieldError(const QString& objectName, QWidget* parent)
{
    QLabel* error = plainLabel(QString(), 12, 400, &ColorScheme::error, parent);
    error->setObjectName(objectName);
    error->hide();
    return error;
}

ModalOptions InventoryDialogParts::options(int width)
{
    ModalOptions options;
    // The limit is the content width plus 40: a width of 460 gives 500.
    options.maxWidth = width + 40;
    options.maxHeightShare = 0.94;
    return options;
}

// Both buttons are children of dialog, but the returned layout has no parent yet, so the caller
// must add it to a layout of the dialog. cancel and save must point to variables that receive the
// buttons.
QHBoxLayout* InventoryDialogParts::actions(QWidget* dialog, const QString& cancelText, const QString& saveText,
                                           QPushButton** cancel, QPushButton** save)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    *cancel = new QPushButton(buttonText(cancelText), dialog);
    (*cancel)->setObjectName(QStringLiteral("cancelButton"));
    (*cancel)->setProperty("outlined", true);
    QObject::connect(*cancel, &QPushButton::clicked, dialog, [dialog] { ModalOverlay::close(dialog); });
    buttons->addWidget(*cancel);
    *save = new QPushButton(buttonText(saveText), dialog);
    (*save)->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(*save);
    return buttons;
}

QCoro::Task<bool> InventoryDialogParts::saveWhileOpen(QWidget* dialog, QPointer<QWidget> over, QString failure,
                                                      QCoro::Task<> saving)
{
    // The guard is set up before the await because the dialog can go away while the save runs;
    // over is a QPointer for the same reason, and both are checked before a message is shown.
    ScreenGuard guard(dialog);
    try {
        co_await std::move(saving);
    } catch (const std::exception& error) {
        // The records wrote the error's debug line; the user sees the dialog's own message or
        // the refusal's reason.
        if (guard.ok() && over)
            TransientBar::showRefusalOr(over, error, failure);
        co_return false;
    }
    co_return guard.ok();
}

} // namespace pelorin
