#pragma once

#include "app/companies/company_fields.h"
#include "app/core/row.h"

#include <QString>
#include <vector>

namespace pelorin {

// One of the owner's companies as the screens read it: its id and the 13 editable columns as
// texts, a NULL or missing column empty.
struct Company {
    qint64 id = 0;
    QString name;
    QString legalForm;
    QString taxId;
    QString taxOffice;
    QString address;
    QString phone;
    QString email;
    QString tradeName;
    QString country;
    QString postalCode;
    QString city;
    QString website;
    QString contactPerson;

    static Company fromRow(const Row& row);
    static std::vector<Company> fromRows(const Rows& rows);
    // The editable texts keyed by column, as the dialog starts from them.
    CompanyTexts texts() const;
};

} // namespace pelorin
