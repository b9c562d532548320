#pragma once

#include "app/core/field_problem.h"
#include "app/core/row.h"

#include <QDateTime>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What the details screen holds of one document record while it is edited.
struct DocumentRecordInput {
    qint64 boatId = 0;
    QString documentKey;
    QString categoryId;
    std::optional<QDateTime> issueDate; // local
    std::optional<QDateTime> expiryDate; // local
    bool noExpiry = false;
    QString quantityText;
    QString costText;
    QString company;
    QString phone;
    QString email;
    QString notes;
};

// The rules of the document details form and the save with its side effects.
class DocumentRecordForm {
public:
    DocumentRecordForm() = delete;

    // The cost as typed: trimmed, "," read as ".", none when empty. Throws FormatError for a
    // text that is not a number (1.234,5 becomes 1.234.5 and is refused).
    static std::optional<double> parseCost(const QString& text);
    // A typed cost that does not read stops the save: keyed "cost".
    static FieldProblems problems(const DocumentRecordInput& input, const QString& language);
    // The quantity text as an integer, 0 when it is not one.
    static qint64 parseQuantity(const QString& text);
    // The quantity after a step of +1 or -1; none when it would go below 0.
    static std::optional<qint64> stepQuantity(const QString& text, int step);
    // The stored values as the form shows them: a real in its real-number form (120 -> "120.0").
    static QString fieldText(const SqlValue& value);

    // The row a save writes, with exactly its columns in their order. Throws FormatError for
    // a cost that does not parse.
    static Row row(const DocumentRecordInput& input, const QDateTime& now);

    struct SaveOutcome {
        bool calendarFailed = false; // the record is saved; the calendar was not updated
    };
    // Writes the row through records; outside a shared boat then re-plans the reminders and, with
    // calendar sync on, writes or deletes the item's calendar event. Neither side effect undoes
    // the write; their failures are diagnostic lines (and calendarFailed).
    static QCoro::Task<SaveOutcome> save(AccountDatabase& records, DocumentRecordInput input, QString itemName,
                                         QString language, std::optional<QString> boatUuid, bool sharedBoat);
};

} // namespace pelorin
