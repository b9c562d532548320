#pragma once

#include <QString>
#include <vector>

namespace pelorin {

// The option lists of the boat expense editor. A category is stored by its Greek name,
// whatever the language of the screen.
namespace BoatExpenseChoices {

struct Option {
    QString value; // what is stored
    const char* greek;
    const char* english;
};

// The choice of the category drop-down that lets the user type a category; never stored.
inline const QString kCustomCategory = QStringLiteral("__custom__");

// The eighteen fixed categories in menu order; the value is the Greek name.
const std::vector<Option>& categories();
// Whether the text is the Greek name of a fixed category.
bool isCatalogueCategory(const QString& text);
// A stored category as the user reads it: a fixed category in the language, any other text as typed.
QString categoryLabel(const QString& stored, const QString& language);
// "", "invoice" and "receipt" with their labels.
const std::vector<Option>& documentTypes();

} // namespace BoatExpenseChoices

} // namespace pelorin
