#pragma once

#include <QString>
#include <vector>

namespace pelorin {

// One text of the charter editor: its key (a column, or a skipper detail) and its labels.
struct CharterEditorField {
    QString key;
    QString english;
    QString greek;

    QString label(const QString& language) const;
};

// The editable texts of the charter editor, in the order the save reads them.
class CharterEditorFields {
public:
    CharterEditorFields() = delete;

    // The charter's own columns.
    static const std::vector<CharterEditorField>& fields();
    // The bareboat skipper details, stored beside the charter.
    static const std::vector<CharterEditorField>& skipperFields();
    // The field's label in the language; the key itself for an unknown key.
    static QString label(const QString& key, const QString& language);

    static bool isMoneyKey(const QString& key);
    static bool isDateKey(const QString& key);
    static bool isSecondSkipperKey(const QString& key);
};

} // namespace pelorin
