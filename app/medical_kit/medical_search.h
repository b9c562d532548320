#pragma once

#include "app/core/row.h"

#include <QString>
#include <vector>

namespace pelorin {

// The folding every medical search compares under: lower case, Greek accents and the final
// sigma made plain, every run of other characters than a-z, 0-9 and α-ω one blank, trimmed.
QString normalizeMedicalSearch(const QString& text);

// The catalogue rows of a boat as the kit search compares them, folded once when the rows
// arrive so a keystroke only compares.
class MedicalCatalogSearch {
public:
    MedicalCatalogSearch() = default;
    explicit MedicalCatalogSearch(const Rows& rows);

    // Indexes of the rows every word of the query is found in, by rank: the whole query in a
    // name (0), in the keywords (1), else (2); equal ranks keep the read order.
    std::vector<qsizetype> results(const QString& query) const;

private:
    struct Entry {
        QString names;
        QString keywords;
        QString haystack;
    };
    std::vector<Entry> m_entries;
};

// The category's shown name; an unknown one as it is.
QString medicalCategoryName(const QString& category, const QString& language);

} // namespace pelorin
