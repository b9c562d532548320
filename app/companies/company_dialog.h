#pragma once

#include "app/companies/company_fields.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;

namespace pelorin {

class ScrollColumn;

// The add/edit dialog of one company: the 13 fields in their order, presence checks from the
// first Save on, and (for a new company) a tax ID already held by another one keeps it open.
class CompanyDialog : public QWidget {
    Q_OBJECT
public:
    // Answers whether another company already holds this trimmed tax ID.
    using TaxIdCheck = std::function<QCoro::Task<bool>(QString)>;

    // Shows the dialog over `over`; the 13 columns' trimmed texts when saved, else nothing. With
    // a check, a new company whose tax ID it finds taken cannot be saved.
    static QCoro::Task<std::optional<CompanyTexts>> ask(QWidget* over, bool isNew, CompanyTexts start, QString language,
                                                        TaxIdCheck taxIdTaken = {});

    CompanyDialog(bool isNew, const CompanyTexts& start, const QString& language, TaxIdCheck taxIdTaken);

    // The fields' current texts, untrimmed.
    CompanyTexts texts() const;
    QSize sizeHint() const override;

private:
    struct Field {
        QString column;
        bool required = false;
        QLineEdit* edit = nullptr; // null for the legal form's choice
        QLabel* error = nullptr;
    };

    QCoro::Task<> save();
    // Redraws the missing list and the fields' errors; true when nothing is missing.
    bool showMissing();
    void showMessage(const QString& text);

    QString m_language;
    TaxIdCheck m_taxIdTaken;
    bool m_submitted = false;
    bool m_saving = false;
    std::vector<Field> m_fields;
    QComboBox* m_legalForm = nullptr;
    QLabel* m_message = nullptr;
    ScrollColumn* m_scroll = nullptr;
};

} // namespace pelorin
