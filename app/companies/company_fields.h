#pragma once

#include <QMap>
#include <QString>
#include <vector>

namespace pelorin {

// A company's editable columns as texts, keyed by column name (the dialog's result, the VAT
// lookup's prefill).
using CompanyTexts = QMap<QString, QString>;

// One editable column of owner_companies with its dialog label.
struct CompanyColumn {
    const char* column;
    const char* greek;
    const char* english;
    bool required;
};

// The 13 editable columns in the dialog's order.
const std::vector<CompanyColumn>& companyColumns();

// A legal form: the stored Greek key and the English name shown for it.
struct CompanyLegalForm {
    const char* key;
    const char* english;
};

// The 16 legal forms in the order they are offered.
const std::vector<CompanyLegalForm>& companyLegalForms();

} // namespace pelorin
