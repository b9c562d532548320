#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// One category of personal income or expense: the key stored in the row and its two names.
struct PersonalCategory {
    const char* key;
    bool income;
    const char* greek;
    const char* english;
};

// The fixed categories: the 4 income keys, then the 25 expense keys. This order is that of the
// drop-down, the cards and the report.
const std::vector<PersonalCategory>& personalCategories();

// The keys of one kind ("income" or anything else for expense), in table order.
QStringList personalCategoryKeys(bool income);

// The name of a key in the language; a text that is no key is shown as it stands.
QString personalCategoryName(const QString& key, const QString& language);

// The first key of a kind: "Salary" or "Groceries".
QString personalDefaultCategory(bool income);

} // namespace pelorin
