/*
 * Turns the typed service form into a history entry and stores it. problems() has to run before
 * visit(), because the conversions are lenient: a cost that does not read would otherwise be
 * stored as 0 and unreadable hours as none. record() takes the finished visit, looks at the
 * engine's current meter only when a raise and positive hours are given, and then makes all its
 * changes in a single write. Nothing is kept between calls.
 */
#include "app/equipment_services/service_recording.h"

#include "app/core/clock.h"
#include "app/core/iso_timestamp.h"
#include "app/core/texts.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/equipment_services/engine_meter_store.h"
#include "app/store/account_database.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace pelorin {

namespace {

// Blank input becomes none, so optional visit fields and note lines are left out instead of
// holding empty text.
std::optional<QString> serviceRecordingText(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QString serviceRecordingEuros(double amount)
{
    return QString::number(amount, 'f', 2) + QStringLiteral(" €");
}

} // namespace

std::optional<qint64> ServiceRecording::wholeNumber(const QString& text)
{
    // Only ASCII digits after an optional sign pass: " 1250 " gives 1250 once trimmed, while
    // "12.5" and "1 250" give none.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern does not limit the length, so a number too large for qint64 is caught here and
    // gives none.
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

double ServiceRecording::cost(const QString& text)
{
    bool ok = false;
    // A comma becomes a point, so "12,50" reads as 12.5. Thousands separators are not handled:
    // "1.234,50" turns into "1.234.50", which fails and counts as 0.
    const double value = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

FieldProblems ServiceRecording::problems(const ServiceRecordingForm& form, const QString& language)
{
    FieldProblems found;
    // Blank hours are no problem; the visit is then stored without hours.
    if (!form.hours.trimmed().isEmpty() && !wholeNumber(form.hours))
        found.push_back(
            {QStringLiteral("hours"), pickText(language, "Γράψε έναν ακέραιο αριθμό ωρών.", "Enter whole hours.")});
    for (const auto& [key, text] :
         {std::pair{"partsCost", &form.partsCost}, std::pair{"labourCost", &form.labourCost}}) {
        bool ok = false;
        const double value = text->trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        // Same reading rule as cost(), but failure is reported here instead of becoming 0. Keep
        // the two in step.
        if (!text->trimmed().isEmpty() && !(ok && std::isfinite(value)))
            found.push_back({QLatin1String(key), unreadableNumberText(language)});
    }
    return found;
}

QString ServiceRecording::composeNotes(const ServiceRecordingForm& form, const QString& language)
{
    QStringList lines;
    lines << (form.byCrew ? pickText(language, "Εκτέλεση: Πλήρωμα", "Performed by: Crew")
                          : pickText(language, "Εκτέλεση: Εξωτερικός τεχνικός", "Performed by: External technician"));
    if (const std::optional<QString> parts = serviceRecordingText(form.parts))
        lines << pickText(language, "Ανταλλακτικά / Υλικά: ", "Parts / Materials: ") + *parts;
    // Both cost lines are written even for zero, as "0.00 €".
    lines << pickText(language, "Κόστος ανταλλακτικών: ", "Parts cost: ") + serviceRecordingEuros(cost(form.partsCost));
    lines << pickText(language, "Κόστος εργασίας: ", "Labor cost: ") + serviceRecordingEuros(cost(form.labourCost));
    if (const std::optional<QString> notes = serviceRecordingText(form.notes))
        lines << *notes;
    return lines.join(QLatin1Char('\n'));
}

ServiceVisit ServiceRecording::visit(const ServiceRecordingForm& form, const QString& language)
{
    ServiceVisit visit;
    visit.serviceDate = form.serviceDate.toString(Qt::ISODate);
    visit.serviceHours = wholeNumber(form.hours);
    // The visit holds only the sum; the parts and labour shares survive just as text in the notes.
    // "12,50" and "30" give 42.5.
    visit.cost = cost(form.partsCost) + cost(form.labourCost);
    visit.notes = composeNotes(form, language);
    visit.companyName = serviceRecordingText(form.contactName);
    visit.phone = serviceRecordingText(form.phone);
    visit.email = serviceRecordingText(form.email);
    return visit;
}

QString ServiceRecording::displayName(const PlannedService& service, const QString& language)
{
    const std::optional<QString>& name = service.name(language);
    if (name && !name->isEmpty())
        return *name;
    return service.serviceKey;
}

QCoro::Task<> ServiceRecording::record(AccountDatabase& records, qint64 boatId, QString serviceKey, ServiceVisit visit,
                                       std::optional<ServiceEngineRaise> raise)
{
    QStringList tables{QStringLiteral("service_history"), QStringLiteral("service_records")};
    std::optional<ServiceEngineRaise> raising;
    // Zero or negative hours still go into the history entry but leave the meter alone.
    if (raise && visit.serviceHours && *visit.serviceHours > 0) {
        // Read first (this also makes the meter history table), then written with the entry.
        QCoro::Task<std::optional<Row>> reading = EngineMeterRecords::getCurrentEngineHours(records, boatId,
                                                                                            raise->engineKey);
        const std::optional<Row> current = co_await std::move(reading);
        // A unit with no reading yet counts as 0, so any positive hours raise it.
        const qint64 currentHours = current ? current->value(QStringLiteral("hours")).toInt() : 0;
        // Strictly lower: a meter at 1200 is raised by a visit at 1250, one already at 1250 or
        // above stays as it is.
        if (currentHours < *visit.serviceHours) {
            raising = raise;
            tables << QStringLiteral("engine_hours") << QStringLiteral("engine_meter_history");
        }
    }
    // One instant serves the history entry, the last service and the meter reading, so their times
    // agree.
    const QDateTime now = Clock::instance().now();
    const QString stamp = IsoTimestamp(now).toIsoString();
    QCoro::Task<> write = records.write({tables, boatId}, BackupPolicy::RequestBackup,
                                        [boatId, serviceKey, visit, raising, now, stamp](Database& db) {
        ServiceRecordStore::addHistory(db, boatId, serviceKey, visit, stamp);
        ServiceRecordStore::updateLast(db, boatId, serviceKey, visit, stamp);
        // raising is set only when the visit has hours, which is why they can be dereferenced
        // here.
        if (raising)
            EngineMeterStore::save(db, boatId, raising->engineKey, raising->engineLabel, *visit.serviceHours, now);
    });
    co_await std::move(write);
}

} // namespace pelorin
