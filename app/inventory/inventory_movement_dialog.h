#pragma once

#include "app/inventory/inventory_movement_form.h"
#include "app/ui/form_dialog_widgets.h"

#include <QMetaType>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The stock movement dialog: stock added or used on a day, with the purchase details or the
// reason. Save checks the fields, then runs the given save while the dialog stays open: it
// closes when the movement was booked and stays open with the failure message otherwise.
class InventoryMovementDialog : public QWidget {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<>(InventoryMovementForm)>;

    // The movement as booked, nothing when left unsaved. available is the quantity the list showed.
    static QCoro::Task<std::optional<InventoryMovementForm>>
    ask(QWidget* over, QString itemName, double available, InventoryMovementForm start, QString language, Save save);

    InventoryMovementDialog(QWidget* over, const QString& itemName, double available,
                            const InventoryMovementForm& start, const QString& language, Save save);

    InventoryMovementForm form() const;
    QSize sizeHint() const override;
    QCoro::Task<> save();
    QCoro::Task<> pickDay();
    void setAdded(bool added);

private:
    void refresh();

    QPointer<QWidget> m_over;
    QString m_language;
    Save m_save;
    InventoryMovementForm m_form;
    bool m_purchaseOpen = false;
    bool m_saving = false;

    QPushButton* m_addButton = nullptr;
    QPushButton* m_useButton = nullptr;
    QPushButton* m_dayButton = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLabel* m_quantityError = nullptr;
    QWidget* m_purchase = nullptr;
    QToolButton* m_purchaseToggle = nullptr;
    QLabel* m_purchaseSummary = nullptr;
    QWidget* m_purchaseFields = nullptr;
    QLineEdit* m_supplier = nullptr;
    QLineEdit* m_unitPrice = nullptr;
    QLabel* m_unitPriceError = nullptr;
    QWidget* m_reasonBox = nullptr;
    QComboBox* m_reason = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_saveButton = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::InventoryMovementForm)
