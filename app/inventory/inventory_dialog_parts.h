#pragma once

#include "app/ui/modal_overlay.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace pelorin {

// What the item and movement dialogs of the inventory are both made of.
class InventoryDialogParts {
public:
    static QLabel* fieldLabel(const QString& text, QWidget* parent);
    // The message under a field, hidden until shown with showFieldLine.
    static QLabel* fieldError(const QString& objectName, QWidget* parent);
    // How a dialog of that content width is shown over the screen.
    static ModalOptions options(int width);
    // Cancel and save at the bottom right; cancel closes the dialog unsaved.
    static QHBoxLayout* actions(QWidget* dialog, const QString& cancelText, const QString& saveText,
                                QPushButton** cancel, QPushButton** save);
    // Awaits the save while the dialog stays open: true when the save succeeded and the dialog
    // is still there to close with its form; when it failed (the records wrote the error's
    // debug line) shows failure, or a refusal's reason, on the screen and answers false, as it
    // does when the dialog went away meanwhile.
    static QCoro::Task<bool> saveWhileOpen(QWidget* dialog, QPointer<QWidget> over, QString failure,
                                           QCoro::Task<> saving);
};

} // namespace pelorin
