#pragma once

#include "app/charters/charter_editor_values.h"
#include "app/core/row.h"

#include <QHash>
#include <QString>
#include <exception>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The Save of the charter editor: the checks over the typed values, in the order the user meets
// their messages, and the one transaction that stores the charter with its side rows.
class CharterSave {
public:
    CharterSave() = delete;

    // The boat_charters row the values give. Stops at the first problem with a FormatError
    // whose message is the text to show (in the values' language where it has one); then
    // `failingKey`, when given, names the field of that problem (empty when it lies in none).
    static Row rowForSave(const CharterEditorValues& values, QString* failingKey = nullptr);
    // The skipper texts trimmed; the second skipper's empty while that skipper is switched off.
    static QHash<QString, QString> skipperValues(const CharterEditorValues& values);
    // The row and, outside a shared boat, the direct cash receipt and (for a charter) the VAT
    // settings, the operating mode and the bareboat skippers: all stored or none. The committed
    // write asks for the automatic backup, which a shared boat never takes.
    static QCoro::Task<> persistCharter(AccountDatabase& records, CharterEditorValues values, Row row);
    // What the editor shows for a failed save: a format error's own message, else the
    // could-not-save sentence.
    static QString failureText(const std::exception_ptr& error, const QString& language);
};

} // namespace pelorin
