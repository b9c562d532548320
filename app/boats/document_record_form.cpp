/*
 * Converts between the texts of the edited form and the stored row, and carries out the save.
 * Typed values are trimmed and parsed on the way into the row, while fieldText formats stored
 * values on the way out. A save builds the row, awaits its write and only then turns to the
 * reminders and the calendar event. Exceptions up to and including the write reach the caller; a
 * std::exception from the later steps is caught and logged.
 */
#include "app/boats/document_record_form.h"

#include "app/core/texts.h"

#include "app/boats/calendar_service.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/iso_timestamp.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/boats/document_records.h"

#include <QLocale>
#include <cmath>

namespace pelorin {

namespace {

// A missing or invalid date is stored as an empty value; a valid one is converted to local time
// before it is written as ISO text.
SqlValue formDateValue(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return SqlValue();
    return SqlValue(IsoTimestamp(date->toLocalTime()).toIsoString());
}

} // namespace

std::optional<double> DocumentRecordForm::parseCost(const QString& text)
{
    QString cleaned = text.trimmed();
    cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    if (cleaned.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw FormatError(QStringLiteral("Invalid cost: ") + cleaned, QStringLiteral("Μη έγκυρο κόστος: ") + cleaned);
    return value;
}

FieldProblems DocumentRecordForm::problems(const DocumentRecordInput& input, const QString& language)
{
    // Repeats the cleaning and test of parseCost without throwing. Keep the two in step, or a text
    // that passes here could still throw when the row is built.
    const QString cleaned = input.costText.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    if (cleaned.isEmpty() || (ok && std::isfinite(value)))
        return {};
    return {{QStringLiteral("cost"), unreadableNumberText(language)}};
}

qint64 DocumentRecordForm::parseQuantity(const QString& text)
{
    // An empty text, "abc" or "2.5" gives 0, but "-3" stays -3: the lower limit is applied in
    // stepQuantity, not here.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

std::optional<qint64> DocumentRecordForm::stepQuantity(const QString& text, int step)
{
    // From "0" a step of -1 reaches -1 and gives none; from an unreadable text a step of +1 gives
    // 1.
    const qint64 next = parseQuantity(text) + step;
    if (next < 0)
        return std::nullopt;
    return next;
}

QString DocumentRecordForm::fieldText(const SqlValue& value)
{
    if (value.isNull())
        return {};
    if (value.isReal()) {
        // The shortest text that reads back the same, with ".0" on whole numbers.
        QString text = QString::number(value.toReal(), 'g', QLocale::FloatingPointShortest);
        // 120 comes out of the conversion as "120" and becomes "120.0"; "12.5" and an exponent
        // form such as "1e+20" stay as they are, since a suffix after the exponent would not read
        // back as a number.
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return text;
    }
    if (value.isInteger())
        return QString::number(value.toInt());
    return value.toText();
}

Row DocumentRecordForm::row(const DocumentRecordInput& input, const QDateTime& now)
{
    // Parsing comes before anything is stored, so a cost that does not read leaves the existing
    // record untouched.
    const std::optional<double> cost = parseCost(input.costText);
    Row row;
    row.set(QStringLiteral("boat_id"), input.boatId);
    row.set(QStringLiteral("document_key"), input.documentKey);
    row.set(QStringLiteral("category_id"), input.categoryId);
    row.set(QStringLiteral("enabled"), 1);
    row.set(QStringLiteral("issue_date"), formDateValue(input.issueDate));
    // The switch wins over the date: an expiry date still held in the input is dropped when no
    // expiry is set.
    row.set(QStringLiteral("expiry_date"), input.noExpiry ? SqlValue() : formDateValue(input.expiryDate));
    row.set(QStringLiteral("no_expiry"), input.noExpiry ? 1 : 0);
    row.set(QStringLiteral("quantity"), parseQuantity(input.quantityText));
    row.set(QStringLiteral("cost"), cost ? SqlValue(*cost) : SqlValue());
    row.set(QStringLiteral("company_name"), input.company.trimmed());
    row.set(QStringLiteral("phone"), input.phone.trimmed());
    row.set(QStringLiteral("email"), input.email.trimmed());
    row.set(QStringLiteral("notes"), input.notes.trimmed());
    row.set(QStringLiteral("updated_at"), IsoTimestamp(now.toLocalTime()).toIsoString());
    return row;
}

// The input and texts are taken by value because the coroutine needs them after it suspends. The
// gateway is only referenced, so it must outlive the task.
QCoro::Task<DocumentRecordForm::SaveOutcome> DocumentRecordForm::save(AccountDatabase& records,
                                                                      DocumentRecordInput input, QString itemName,
                                                                      QString language, std::optional<QString> boatUuid,
                                                                      bool sharedBoat)
{
    const Row record = row(input, Clock::instance().now());
    QCoro::Task<> write = DocumentRecords::saveDocumentRecord(records, record);
    co_await std::move(write);

    SaveOutcome outcome;
    if (sharedBoat)
        co_return outcome;

    // This step has its own try block, so a failed re-plan neither skips the calendar sync nor
    // shows in the outcome.
    try {
        QCoro::Task<int> replan = ExpiryNotificationService::instance().reschedule(language);
        co_await std::move(replan);
        debugLine(QStringLiteral("OK: Local notifications rescheduled"));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("ERR: Local notification scheduling failed: ") + errorText(error));
    }

    try {
        if (ExpiryNotificationService::instance().isCalendarEnabled()) {
            // Thrown inside the try block, so a missing identity ends as calendarFailed and not as
            // an exception for the caller.
            if (!boatUuid || boatUuid->isEmpty())
                throw StateError(QStringLiteral("Boat UUID is required for Calendar sync."),
                                 QStringLiteral("Ο συγχρονισμός ημερολογίου χρειάζεται το αναγνωριστικό του σκάφους."));
            // Without a usable expiry there is nothing to show on a day, so the event is deleted;
            // this also covers a date that was removed since the last save.
            if (input.noExpiry || !input.expiryDate) {
                QCoro::Task<bool> erase = CalendarService::instance().deleteDocumentEvent(*boatUuid, input.documentKey);
                if (!co_await std::move(erase))
                    throw AppError(QStringLiteral("Google Calendar document deletion failed"),
                                   QStringLiteral("Η διαγραφή του εγγράφου από το Google Calendar απέτυχε"));
            } else {
                // Only the local calendar day is passed on, without the time. An empty result
                // means failure and is turned into an exception, so it takes the same path as a
                // thrown error.
                QCoro::Task<std::optional<QString>> schedule = CalendarService::instance().scheduleDocument(
                    *boatUuid, input.documentKey, itemName, input.expiryDate->toLocalTime().date(), language);
                if (!co_await std::move(schedule))
                    throw AppError(QStringLiteral("Google Calendar document update failed"),
                                   QStringLiteral("Η ενημέρωση του εγγράφου στο Google Calendar απέτυχε"));
            }
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("ERR: Document Calendar sync failed: ") + errorText(error));
        outcome.calendarFailed = true;
    }
    co_return outcome;
}

} // namespace pelorin
