#pragma once

#include "app/companies/company_expense_boats.h"
#include "app/companies/company_expense_form.h"

#include <QList>
#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QPushButton;
class QToolButton;

namespace pelorin {

class CompanyFormField;
class ListPage;

// Records one charge borne by the owner's companies, or edits one; payments are entered on the
// expense's detail screen. A new expense given a company belongs to it from the same write.
// Closes with the fields stored after a save; leaving it otherwise writes nothing. Texts follow the language
// code given. Always on the signed-in account's own database.
class CompanyExpenseFormScreen : public QWidget {
    Q_OBJECT
public:
    CompanyExpenseFormScreen(QString languageCode, std::optional<CompanyExpenseRecord> expense = std::nullopt,
                             std::optional<qint64> companyId = std::nullopt, QWidget* parent = nullptr);

    // Validates, then creates or updates; stays open with everything entered when it fails.
    QCoro::Task<> save();
    QCoro::Task<> chooseDate();

    bool isEditing() const { return m_expense.has_value(); }
    bool isLoading() const;
    bool isSaving() const { return m_saving; }
    const CompanyExpenseForm& form() const { return m_form; }

private:
    enum class Load { Loading, Failed, Loaded };

    QCoro::Task<> loadCategories();
    QCoro::Task<> loadBoats();
    void build();
    QWidget* categoryField(QWidget* parent);
    void buildSubcategory();
    void buildBoat();
    void showDate();
    void refreshInfoButton();
    void setSaving(bool saving);
    // Creates or updates the expense from the fields given.
    QCoro::Task<> store(CompanyExpenseFields fields);
    QString text(const char* greek, const char* english) const;

    QString m_language;
    std::optional<CompanyExpenseRecord> m_expense;
    std::optional<qint64> m_companyId;
    CompanyExpenseForm m_form;
    std::vector<CompanyCategory> m_categories;
    Load m_boatsState = Load::Loading;
    QList<CompanyExpenseBoat> m_boats;
    bool m_saving = false;
    ListPage* m_page = nullptr;
    CompanyFormField* m_categoryField = nullptr;
    CompanyFormField* m_titleField = nullptr;
    CompanyFormField* m_amountField = nullptr;
    QComboBox* m_category = nullptr;
    QToolButton* m_info = nullptr;
    QWidget* m_subcategoryHost = nullptr;
    QWidget* m_boatHost = nullptr;
    QPushButton* m_dateButton = nullptr;
    QComboBox* m_recurrence = nullptr;
    QPushButton* m_saveButton = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::CompanyExpenseFields)
