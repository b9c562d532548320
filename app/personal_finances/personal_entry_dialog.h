#pragma once

#include "app/personal_finances/personal_finance_rules.h"
#include "app/ui/form_dialog_widgets.h"

#include <QDate>
#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The add and edit dialog of one personal entry: kind, amount, category, date and note. Save
// checks the amount and keeps the dialog open with a bar when it is not valid.
class PersonalEntryDialog : public QWidget {
    Q_OBJECT
public:
    // Shows the dialog over `over`, started from the entry or, without one, from a new expense.
    // The five values when saved, else nothing.
    static QCoro::Task<std::optional<PersonalEntry>> ask(QWidget* over, std::optional<PersonalFinanceEntry> entry,
                                                         QString language);

    PersonalEntryDialog(const std::optional<PersonalFinanceEntry>& entry, const QString& language);
    QSize sizeHint() const override;

private:
    void fillCategories(const QString& selected);
    void showDate();
    QCoro::Task<> pickDate();
    void save();

    QString m_language;
    QDate m_date;
    QComboBox* m_type = nullptr;
    QLineEdit* m_amount = nullptr;
    QComboBox* m_category = nullptr;
    QPushButton* m_dateButton = nullptr;
    QPlainTextEdit* m_note = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::PersonalEntry)
