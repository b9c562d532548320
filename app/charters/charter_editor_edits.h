#pragma once

#include <QString>

namespace pelorin {

struct CharterEditorValues;

// The changes the charter editor's money steps make to what it holds. The platform deductions
// have no field of their own: they follow the platform payment, the net paid out and the
// deposit, so every change of those re-derives them.
class CharterEditorEdits {
public:
    CharterEditorEdits() = delete;

    // Stores the text as typed under its key.
    static void setText(CharterEditorValues& values, const QString& key, const QString& text);
    // "bank", "card", "cash" or "platform"; anything else, a cleared choice included, is "bank".
    static void setDepositMethod(CharterEditorValues& values, const QString& method);
    // "owner", "charterer" or "included"; anything else, a cleared choice included, is "owner".
    static void setCleaningPaidBy(CharterEditorValues& values, const QString& payer);
    // Whether a change of the key's text re-derives the deductions.
    static bool feedsDeductions(const QString& key);
};

} // namespace pelorin
