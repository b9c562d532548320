#pragma once

#include "app/core/row.h"

#include <QString>
#include <vector>

namespace pelorin {

struct MedicineInfoSection {
    QString title;
    QString text;
    bool operator==(const MedicineInfoSection&) const = default;
};

// What the information page shows of one catalogue row: a headline by the item's kind and its
// titled sections in order, each in the language's column, empty ones left out.
struct MedicineInfoPage {
    QString headline;
    std::vector<MedicineInfoSection> sections;
};

MedicineInfoPage medicineInfoPage(const Row& catalogueRow, const QString& code, const QString& language);

} // namespace pelorin
