/*
 * Checks that a number field holding text that cannot be read is reported under its own name and
 * that the form then yields nothing to store. Small factories wrap each form field into a common
 * pair of callbacks, one listing the problems and one telling whether the form would store. Both
 * start from a form that is otherwise acceptable, so the typed text alone decides the outcome. The
 * test runs every field against the same unreadable texts and then against a plain "12", which
 * must pass.
 */
#include "app/boats/document_record_form.h"
#include "app/equipment_services/battery_details_form.h"
#include "app/equipment_services/custom_service_destinations.h"
#include "app/equipment_services/service_history_entry.h"
#include "app/equipment_services/service_recording.h"
#include "app/maintenance/fuel_entry.h"
#include "app/vehicles/vehicle_rules.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// One typed field of one form: fills a valid form with `typed` in that field, and gives what
// the form refuses and whether it would still hand a record on to be stored.
struct TypedField {
    const char* form;
    // Must equal the field name the form puts in its problems, because the test compares the two
    // as text.
    const char* field;
    std::function<FieldProblems(const QString& typed)> problems;
    // For refuelling, vehicle entry and vehicle, this runs the function that builds the record, so
    // it is checked apart from the problem list. For the other forms it means that the problem
    // list is empty.
    std::function<bool(const QString& typed)> stores;
};

// The date and 40 litres make the form valid before the typed text goes in. A name other than the
// first three lands in engineHours, so a new fuel field needs its own branch here.
FuelEntryForm unreadableFuel(const char* field, const QString& typed)
{
    FuelEntryForm form;
    form.date = QDate(2026, 12, 18);
    form.liters = QStringLiteral("40");
    const QString key = QLatin1String(field);
    if (key == QLatin1String("liters"))
        form.liters = typed;
    else if (key == QLatin1String("pricePerLiter"))
        form.pricePerLiter = typed;
    else if (key == QLatin1String("totalCost"))
        form.totalCost = typed;
    else
        form.engineHours = typed;
    return form;
}

// The callbacks keep the bare pointer to the field name, so callers have to pass text that
// outlives them, as the string literals in the test do.
TypedField unreadableFuelField(const char* field)
{
    return {
        "refuelling", field,
        [field](const QString& typed) {
        return FuelEntry::problems(unreadableFuel(field, typed), QStringLiteral("en"));
        },
        [field](const QString& typed) { return FuelEntry::refuelling(unreadableFuel(field, typed), 1).has_value(); }};
}

// The member pointer chooses which text of the form is replaced, so one helper serves all the
// fields of ServiceForm. It is applied last, over the valid description and schedule.
ServiceForm unreadableService(QString ServiceForm::*member, const QString& typed)
{
    ServiceForm form;
    form.description = QStringLiteral("Oil change");
    form.schedule = ServiceSchedule::forNewEntry(QDate(2026, 12, 18));
    form.*member = typed;
    return form;
}

// The name and the member pointer are given separately and nothing ties them together. A
// mismatched pair would type into one field and look for the problem under another.
TypedField unreadableServiceField(const char* field, QString ServiceForm::*member)
{
    return {"vehicle entry", field,
            [member](const QString& typed) {
        return serviceProblems(unreadableService(member, typed), QStringLiteral("en"));
            },
            [member](const QString& typed) { return serviceEntry(unreadableService(member, typed)).has_value(); }};
}

// The battery form needs nothing filled in beforehand: with "12" in one field and the others left
// at their defaults, it must report no problem.
TypedField unreadableBatteryField(const char* field, QString BatteryDetailsForm::*member)
{
    const auto form = [member](const QString& typed) {
        BatteryDetailsForm battery;
        battery.*member = typed;
        return battery;
    };
    // The sheet is what the battery editor stores: a refused field must not reach it silently.
    return {"battery", field, [form](const QString& typed) { return form(typed).problems(QStringLiteral("en")); },
            [form](const QString& typed) { return form(typed).problems(QStringLiteral("en")).empty(); }};
}

// Works like the battery helper, on a recording left at its defaults apart from the typed field.
TypedField unreadableRecordingField(const char* field, QString ServiceRecordingForm::*member)
{
    const auto form = [member](const QString& typed) {
        ServiceRecordingForm recording;
        recording.*member = typed;
        return recording;
    };
    return {"service record", field,
            [form](const QString& typed) { return ServiceRecording::problems(form(typed), QStringLiteral("en")); },
            [form](const QString& typed) {
        return ServiceRecording::problems(form(typed), QStringLiteral("en")).empty();
            }};
}

TypedField unreadableHistoryField(const char* field, QString ServiceHistoryEntry::*member)
{
    const auto form = [member](const QString& typed) {
        ServiceHistoryEntry entry;
        // The date is set so that a problem found in the test comes from the typed field and not
        // from an entry without a day.
        entry.date = QDate(2026, 12, 18);
        entry.*member = typed;
        return entry;
    };
    return {"service history entry", field,
            [form](const QString& typed) { return form(typed).problems(QStringLiteral("en")); },
            [form](const QString& typed) { return form(typed).problems(QStringLiteral("en")).empty(); }};
}

} // namespace

TEST(UnreadableInputTest, EveryTypedNumberThatDoesNotReadIsRefusedAtItsField)
{
    const auto vehicle = [](const QString& typed) {
        VehicleForm form;
        // The model is filled in for the same reason as the service description: the reading
        // should be the only thing that can be refused.
        form.model = QStringLiteral("Yaris");
        form.reading = typed;
        return form;
    };
    const auto document = [](const QString& typed) {
        DocumentRecordInput input;
        input.costText = typed;
        return input;
    };
    // A number field added to one of these forms is covered only once it is listed here. The
    // custom service takes two texts rather than a form, so each of its entries types into one and
    // leaves the other empty.
    const std::vector<TypedField> fields{
        unreadableFuelField("liters"),
        unreadableFuelField("pricePerLiter"),
        unreadableFuelField("totalCost"),
        unreadableFuelField("engineHours"),
        unreadableServiceField("reading", &ServiceForm::reading),
        unreadableServiceField("labor", &ServiceForm::labor),
        unreadableServiceField("parts", &ServiceForm::parts),
        unreadableServiceField("other", &ServiceForm::other),
        unreadableServiceField("quantity", &ServiceForm::quantity),
        unreadableServiceField("unitPrice", &ServiceForm::unitPrice),
        unreadableServiceField("nextReading", &ServiceForm::nextReading),
        unreadableServiceField("replaceEvery", &ServiceForm::replaceEvery),
        {"vehicle", "reading",
         [vehicle](const QString& typed) { return vehicleProblems(vehicle(typed), QStringLiteral("en")); },
         [vehicle](const QString& typed) { return vehicleValues(vehicle(typed)).has_value(); }},
        unreadableBatteryField("capacity", &BatteryDetailsForm::capacity),
        unreadableBatteryField("cca", &BatteryDetailsForm::cca),
        unreadableBatteryField("quantity", &BatteryDetailsForm::quantity),
        unreadableRecordingField("hours", &ServiceRecordingForm::hours),
        unreadableRecordingField("partsCost", &ServiceRecordingForm::partsCost),
        unreadableRecordingField("labourCost", &ServiceRecordingForm::labourCost),
        unreadableHistoryField("hours", &ServiceHistoryEntry::hours),
        unreadableHistoryField("cost", &ServiceHistoryEntry::cost),
        {"custom service", "hours",
         [](const QString& typed) { return CustomServiceDraft::problems(typed, QString(), QStringLiteral("en")); },
         [](const QString& typed) {
        return CustomServiceDraft::problems(typed, QString(), QStringLiteral("en")).empty();
         }},
        {"custom service", "months",
         [](const QString& typed) { return CustomServiceDraft::problems(QString(), typed, QStringLiteral("en")); },
         [](const QString& typed) {
        return CustomServiceDraft::problems(QString(), typed, QStringLiteral("en")).empty();
         }},
        {"document", "cost",
         [document](const QString& typed) {
        return DocumentRecordForm::problems(document(typed), QStringLiteral("en"));
         },
         [document](const QString& typed) {
        return DocumentRecordForm::problems(document(typed), QStringLiteral("en")).empty();
        }},
        };
    // Each text fails in its own way: no digits at all, a number followed by letters, two
    // separators, a currency sign in front, a number in words, and a value too large for a double.
    // The second catches a reader that stops at the first bad character and would take "12abc" as
    // 12.
    const QStringList unreadable{QStringLiteral("abc"), QStringLiteral("12abc"), QStringLiteral("1,2,3"),
                                 QStringLiteral("€5"),  QStringLiteral("five"),  QStringLiteral("1e999")};
    for (const TypedField& field : fields) {
        for (const QString& typed : unreadable) {
            const std::string where = std::string(field.form) + " / " + field.field + " = " + typed.toStdString();
            const FieldProblems problems = field.problems(typed);
            // The problem must carry this field's name and a message that is not empty. Further
            // problems on other fields would not fail the check.
            const bool named = std::any_of(problems.begin(), problems.end(), [&field](const FieldProblem& p) {
                return p.field == QLatin1String(field.field) && !p.message.isEmpty();
            });
            EXPECT_TRUE(named) << where;
            // Reporting alone is not enough: a form that named the problem but still built a
            // record, with the value dropped or read as zero, would fail here.
            EXPECT_FALSE(field.stores(typed)) << where;
        }
        // An empty field is no problem unless the form needs it; a plain number always reads.
        const std::string where = std::string(field.form) + " / " + field.field;
        // This looks at the problems of the whole form, not just of this field. It shows that the
        // starting form is acceptable, so the refusals above come from the typed text and not from
        // something left out.
        EXPECT_TRUE(field.problems(QStringLiteral("12")).empty()) << where;
        EXPECT_TRUE(field.stores(QStringLiteral("12"))) << where;
    }
}
