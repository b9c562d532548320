#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pelorin {

// One subcategory a group offers.
struct CompanySubcategory {
    const char* code;
    const char* greek;
    const char* english;
};

// The vocabulary of company expense categories: the six groups, the two legacy codes, their
// names, explanations and subcategories, and the folding of any code into a group. Texts follow
// the language code given ("el" Greek, anything else English).
class CompanyExpenseCategoryInfo {
public:
    CompanyExpenseCategoryInfo() = delete;

    // The six group codes in their fixed order.
    static const QStringList& groupCodes();
    static bool isGroupCode(const QString& code);
    // The code's name, or the fallback for a code this vocabulary does not name.
    static QString label(const QString& code, const QString& language, const QString& fallback);
    // The code's explanation, or none.
    static std::optional<QString> description(const QString& code, const QString& language);
    // The subcategory's name in the code's list; the subcategory code itself when the list has
    // no such entry or the code has no list.
    static QString subcategoryLabel(const QString& code, const QString& subcategoryCode, const QString& language);
    // The subcategories the group offers, in order; none for legacy and unknown codes.
    static const std::vector<CompanySubcategory>& subcategories(const QString& code);
    // One of the six group codes: registry is taxes, operations and every unknown code other.
    static QString groupCode(const QString& code);
};

} // namespace pelorin
