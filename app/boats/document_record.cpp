/*
 * Builds the values the details screen shows from one stored row: plain fields go through
 * DocumentRecordForm::fieldText, dates through DocumentCatalogue::storedDate, and the switch and
 * attachment texts through strict type checks.
 */
#include "app/boats/document_record.h"

#include "app/boats/document_catalogue.h"
#include "app/boats/document_record_form.h"

namespace pelorin {

namespace {

// Numbers and nulls give none instead of a converted text, so an attachment path or name is never
// made out of a cell of another type.
std::optional<QString> documentRecordStoredText(const SqlValue& value)
{
    return value.isText() ? std::optional<QString>(value.toText()) : std::nullopt;
}

} // namespace

DocumentRecord DocumentRecord::fromRow(const Row& row)
{
    DocumentRecord record;
    // Storage type decides the text: an integer 3 shows as "3", a real 3 as "3.0" and null as an
    // empty field.
    record.quantity = DocumentRecordForm::fieldText(row.value(QStringLiteral("quantity")));
    record.cost = DocumentRecordForm::fieldText(row.value(QStringLiteral("cost")));
    record.companyName = DocumentRecordForm::fieldText(row.value(QStringLiteral("company_name")));
    record.phone = DocumentRecordForm::fieldText(row.value(QStringLiteral("phone")));
    record.email = DocumentRecordForm::fieldText(row.value(QStringLiteral("email")));
    record.notes = DocumentRecordForm::fieldText(row.value(QStringLiteral("notes")));
    record.issueDate = DocumentCatalogue::storedDate(row.value(QStringLiteral("issue_date")));
    record.expiryDate = DocumentCatalogue::storedDate(row.value(QStringLiteral("expiry_date")));
    const SqlValue noExpiry = row.value(QStringLiteral("no_expiry"));
    // The type is checked first, so null or a text "1" reads as false, and so does an integer 2.
    record.noExpiry = noExpiry.isInteger() && noExpiry.toInt() == 1;
    record.attachmentPath = documentRecordStoredText(row.value(QStringLiteral("attachment_path")));
    record.attachmentName = documentRecordStoredText(row.value(QStringLiteral("attachment_name")));
    record.attachmentType = documentRecordStoredText(row.value(QStringLiteral("attachment_type")));
    return record;
}

} // namespace pelorin
