/*
 * Turns the payload of a tapped reminder into a route: it parses the JSON, checks the fields,
 * confirms the boat, and then looks up the document or the medicine. A failed check throws, and
 * the single catch at the end of resolve() turns that into the Unavailable route. The boat is
 * confirmed before the item is looked up, so a foreign reminder never gets as far as the records.
 */
#include "app/boats/reminder_router.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/core/texts.h"
#include "app/boats/boat_records.h"
#include "app/boats/document_records.h"
#include "app/boats/medical_kit_port.h"

#include <cmath>

namespace pelorin {

namespace {

// A missing, non-text or empty value throws, so callers can use the result unchecked.
QString routerText(const JsonValue& payload, const char* key)
{
    const JsonValue value = payload.value(QLatin1String(key));
    if (!value.isString() || value.toString().isEmpty())
        throw FormatError(QStringLiteral("The reminder has no %1.").arg(QLatin1String(key)));
    return value.toString();
}

qint64 routerBoatId(const JsonValue& payload)
{
    const JsonValue value = payload.value(QStringLiteral("boatId"));
    if (value.isInteger())
        return value.toInt();
    // A boat id written as a real number is accepted and loses its fraction, so 7.0 gives 7. The
    // finite test keeps infinity and NaN out of the cast.
    if (value.isReal() && std::isfinite(value.toReal()))
        return qint64(value.toReal());
    throw FormatError(QStringLiteral("The reminder has no boat."), QStringLiteral("Η υπενθύμιση δεν αναφέρει σκάφος."));
}

} // namespace

QString ReminderRouter::unavailableText(const QString& language)
{
    return pickText(language, "Η καταχώριση της ειδοποίησης δεν είναι πλέον διαθέσιμη.",
                    "This reminder item is no longer available.");
}

QCoro::Task<ReminderRoute> ReminderRouter::resolve(AccountDatabase& records, std::optional<QString> payload)
{
    ReminderRoute route;
    // Tested before parsing, since the bare word "settings" is not JSON and would end as
    // Unavailable instead of Nothing.
    if (!payload || *payload == QLatin1String("settings"))
        co_return route;
    try {
        const JsonValue decoded = JsonValue::parse(payload->toUtf8());
        if (!decoded.isObject())
            throw FormatError(QStringLiteral("The reminder is not an object."),
                              QStringLiteral("Η υπενθύμιση δεν έχει έγκυρη μορφή."));
        route.boatId = routerBoatId(decoded);
        const JsonValue type = decoded.value(QStringLiteral("type"));
        const bool document = type == JsonValue("document");
        if (!document && type != JsonValue("medical"))
            throw FormatError(QStringLiteral("The reminder's kind is unknown."),
                              QStringLiteral("Το είδος της υπενθύμισης είναι άγνωστο."));
        // A document is named under "key" and a medicine under "code"; "boatUuid" is required for
        // both.
        const QString code = routerText(decoded, document ? "key" : "code");
        const QString boatUuid = routerText(decoded, "boatUuid");

        QCoro::Task<std::optional<Boat>> readBoat = BoatRecords::getBoat(records, route.boatId);
        const std::optional<Boat> boat = co_await std::move(readBoat);
        // An id with no boat and an id now held by a boat with another uuid are refused alike.
        if (!boat || boat->uuid() != boatUuid)
            throw StateError(QStringLiteral("The reminder's boat is not this account's."),
                             QStringLiteral("Το σκάφος της υπενθύμισης δεν ανήκει σε αυτόν τον λογαριασμό."));

        if (document) {
            QCoro::Task<std::optional<Row>> readRecord = DocumentRecords::getDocumentRecord(records, route.boatId,
                                                                                            code);
            const std::optional<Row> record = co_await std::move(readRecord);
            if (!record)
                throw StateError(QStringLiteral("The reminder's document is gone."),
                                 QStringLiteral("Το έγγραφο της υπενθύμισης δεν υπάρχει πια."));
            const JsonValue label = decoded.value(QStringLiteral("label"));
            route.kind = ReminderRoute::Kind::Document;
            route.documentKey = code;
            // The label is for display only; the record was found by its key.
            route.itemName = label.isString() ? label.toString() : code;
            route.categoryId = record->value(QStringLiteral("category_id")).toText();
        } else {
            // The catalogue is searched by code alone; the boat confirmed above stays in
            // route.boatId.
            QCoro::Task<std::optional<Row>> readItem = MedicalKitPort::instance().catalogItem(records, code);
            const std::optional<Row> item = co_await std::move(readItem);
            if (!item)
                throw StateError(QStringLiteral("The reminder's medicine is gone."),
                                 QStringLiteral("Το φάρμακο της υπενθύμισης δεν υπάρχει πια."));
            route.kind = ReminderRoute::Kind::Medicine;
            route.medicineCode = code;
            route.catalogItem = *item;
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Reminder not routed: ") + errorText(error));
        // Starts from a fresh route to drop what was filled in before the failure: a deleted
        // document of boat 7 ends with boatId 0, not 7.
        route = ReminderRoute();
        route.kind = ReminderRoute::Kind::Unavailable;
    }
    co_return route;
}

} // namespace pelorin
