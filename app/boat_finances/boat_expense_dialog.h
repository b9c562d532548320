#pragma once

#include "app/boat_finances/boat_expense_service.h"
#include "app/finance/boat_expense_form.h"
#include "app/ui/form_dialog_widgets.h"

#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The boat expense editor, a page over the finance page: category, document type, title,
// amount, date, notes and an attached receipt, which is read at once to fill the form. It only
// collects; the caller saves what it returns.
class BoatExpenseDialog : public QWidget {
    Q_OBJECT
public:
    struct Saved {
        BoatExpenseForm form;
        std::optional<BoatExpenseReceipt> receipt;
    };

    // Pushes the editor on the page stack that holds from; the form and the attached receipt
    // when Save closed it, else nothing. Without canEdit it is read-only; in a shared boat no
    // receipt can be attached.
    static QCoro::Task<std::optional<Saved>> open(const QWidget* from, BoatExpenseForm form, bool canEdit,
                                                  bool sharedBoat, QString language);

    BoatExpenseDialog(BoatExpenseForm form, bool canEdit, bool sharedBoat, QString language, QWidget* parent = nullptr);

    const BoatExpenseForm& form() const { return m_form; }
    const std::optional<BoatExpenseReceipt>& receipt() const { return m_receipt; }

private:
    QWidget* buildCard(QWidget* parent);
    QWidget* buildDateRow(QWidget* parent);
    QWidget* buildReceiptRows(QWidget* parent);
    void chooseCategory(int index);
    void showState();
    QCoro::Task<> pickExpenseDate();
    QCoro::Task<> attachReceipt();
    QCoro::Task<> extractReceipt();
    void removeReceipt();
    void save();

    BoatExpenseForm m_form;
    const bool m_canEdit;
    const bool m_sharedBoat;
    const QString m_language;
    std::optional<BoatExpenseReceipt> m_receipt;
    bool m_picking = false;
    bool m_reading = false;
    QString m_status;
    bool m_statusWarning = false;
    QString m_error;

    QComboBox* m_category = nullptr;
    QWidget* m_customBox = nullptr;
    QLineEdit* m_customCategory = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_amount = nullptr;
    QLabel* m_dateText = nullptr;
    QPushButton* m_attach = nullptr;
    QWidget* m_readingRow = nullptr;
    QWidget* m_statusBox = nullptr;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_statusText = nullptr;
    QWidget* m_attachedRow = nullptr;
    QLabel* m_attachedName = nullptr;
    QLabel* m_errorText = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::BoatExpenseDialog::Saved)
