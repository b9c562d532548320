#pragma once

#include "app/companies/company_tax_inputs.h"

#include <QFrame>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace pelorin {

// What the tax card shows beside the fields.
struct CompanyTaxCardState {
    std::optional<double> previousAdvance; // euros, carried from the year before
    int taxYear = 0;
    bool loaded = false;
    qint64 revenueTotal = 0; // cents
    qint64 expenseTotal = 0;
    bool companySelected = false;
    bool saving = false;
    // The fields hold what is stored for the shown company and year only once this is set;
    // until then they and Save stay disabled.
    bool settingsRead = false;
    std::optional<QString> settingsError; // the failed read's text, shown with "Try again"
};

// The illustrative tax calculation: the six fields, the assessment after the offset, the
// estimate and Save. Save is offered only after the stored settings were read, while the rates
// are in range and every field reads as a number, so what is stored is what the user sees.
class CompanyTaxCard : public QFrame {
    Q_OBJECT
public:
    CompanyTaxCard(const QString& language, QWidget* parent = nullptr);

    CompanyTaxInputs inputs() const;
    // Fills the fields without counting as the user's typing.
    void setInputs(const CompanyTaxInputs& inputs);
    // Brings the labels, figures and the Save button in line with the fields and the state.
    void refresh(const CompanyTaxCardState& state);

signals:
    // Each keystroke in a field.
    void edited();
    void saveRequested();
    void retryRequested();

private:
    QString text(const char* greek, const char* english) const;
    QLineEdit* addField(QVBoxLayout* column, const QString& objectName, const QString& label, bool percent);

    QString m_language;
    std::array<QLineEdit*, 6> m_fields{};
    QLabel* m_newAdvanceLabel = nullptr;
    QLabel* m_carried = nullptr;
    QWidget* m_assessment = nullptr;
    QLabel* m_warning = nullptr;
    QLabel* m_rateHint = nullptr;
    QWidget* m_estimate = nullptr;
    QWidget* m_readFailure = nullptr;
    QLabel* m_readError = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace pelorin
