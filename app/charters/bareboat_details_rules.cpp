/*
 * Holds the fixed tables of form fields and checklist items, and the conversions between stored
 * values, typed text and numbers. Decoding is lenient: damaged or unknown stored content becomes
 * an empty or default value instead of an error. Reading typed text is strict and gives nothing
 * when it fails, which the form checks turn into a refusal. The functions keep no state besides
 * constant tables and a pattern built on first use.
 */
#include "app/charters/bareboat_details_rules.h"

#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/finance/boat_expense_rules.h"

#include <QRegularExpression>
#include <cmath>

namespace pelorin {

namespace {

// 2^53: every hundredth below it is a whole number a double holds exactly.
constexpr qint64 kBareboatHundredthsLimit = 9007199254740992;

using Shown = BareboatField::Shown;

} // namespace

// Each key is also the column name in the details row, as write() stores texts under it. The order
// here is the order fieldsOf() returns. A new field that needs a conversion or a charter value
// also needs its own case in BareboatDetailsForm::open().
const std::vector<BareboatField>& BareboatDetailsRules::fields()
{
    static const std::vector<BareboatField> all{
        {QStringLiteral("charterer_name"), "Charterer / contract signatory", "Ναυλωτής / υπογράφων σύμβαση",
         Shown::Both},
        {QStringLiteral("skipper_name"), "Skipper full name", "Ονοματεπώνυμο κυβερνήτη", Shown::Both},
        {QStringLiteral("skipper_contact"), "Skipper contact", "Επικοινωνία κυβερνήτη", Shown::Both},
        {QStringLiteral("skipper_arrangement"), "Skipper: charterer / hired by charterer",
         "Κυβερνήτης: ναυλωτής / προσληφθείς από ναυλωτή", Shown::Both},
        {QStringLiteral("second_skippers"), "Second skipper (if required)", "Δεύτερος κυβερνήτης (αν απαιτείται)",
         Shown::Both},
        {QStringLiteral("handover_port"), "Handover port", "Λιμάνι παράδοσης", Shown::Both},
        {QStringLiteral("return_port"), "Return port", "Λιμάνι επιστροφής", Shown::Both},
        {QStringLiteral("security_deposit_cents"), "Security deposit (€)", "Εγγύηση ζημιών (€)", Shown::CheckIn, false,
         true},
        {QStringLiteral("handover_notes"), "Handover notes", "Παρατηρήσεις παράδοσης", Shown::CheckIn, true},
        {QStringLiteral("return_notes"), "Return notes / damage", "Παρατηρήσεις επιστροφής / ζημιές", Shown::CheckOut,
         true},
        {QStringLiteral("equipment_check"), "Equipment checklist", "Έλεγχος εξοπλισμού / απογραφής", Shown::CheckIn,
         true},
        {QStringLiteral("checkin_fuel"), "Fuel at check-in", "Καύσιμα κατά την παράδοση", Shown::CheckIn},
        {QStringLiteral("checkout_fuel"), "Fuel at check-out", "Καύσιμα κατά την επιστροφή", Shown::CheckOut},
        {QStringLiteral("cleaning_provider"), "Cleaning company / provider", "Εταιρεία / συνεργείο καθαρισμού",
         Shown::CheckOut},
        {QStringLiteral("cleaning_date"), "Cleaning date (YYYY-MM-DD)", "Ημερομηνία καθαρισμού (ΕΕΕΕ-ΜΜ-ΗΗ)",
         Shown::CheckOut},
        {QStringLiteral("cleaning_cost_cents"), "Cleaning cost (€)", "Κόστος καθαρισμού (€)", Shown::CheckOut, false,
         true},
        {QStringLiteral("cleaning_fee_notes"), "Cleaning / charter pack notes", "Σημειώσεις καθαρισμού / Charter Pack",
         Shown::CheckOut},
        {QStringLiteral("extras_notes"), "Optional services / extras", "Προαιρετικές υπηρεσίες / έξτρα χρεώσεις",
         Shown::CheckOut},
        {QStringLiteral("deposit_return_notes"), "Deposit return / deductions", "Επιστροφή / παρακράτηση εγγύησης",
         Shown::CheckOut},
        {QStringLiteral("damage_description"), "Damage / incident description", "Περιγραφή ζημιάς / συμβάντος",
         Shown::CheckOut},
        {QStringLiteral("handover_diver_date"), "Diver inspection date (YYYY-MM-DD)",
         "Ημερομηνία ελέγχου δύτη (ΕΕΕΕ-ΜΜ-ΗΗ)", Shown::CheckIn},
        {QStringLiteral("handover_diver_notes"), "Underwater inspection notes", "Παρατηρήσεις υποβρύχιου ελέγχου",
         Shown::CheckIn},
    };
    return all;
}

// Returns copies in table order: the fields of both modes plus those of the one asked for. write()
// relies on this to leave the other mode's columns alone.
std::vector<BareboatField> BareboatDetailsRules::fieldsOf(bool checkout)
{
    std::vector<BareboatField> shown;
    for (const BareboatField& field : fields()) {
        if (field.shown == Shown::Both || field.shown == (checkout ? Shown::CheckOut : Shown::CheckIn))
            shown.push_back(field);
    }
    return shown;
}

// Shared means shown in both modes. An unknown key counts as not shared.
bool BareboatDetailsRules::isSharedKey(const QString& key)
{
    for (const BareboatField& field : fields()) {
        if (field.key == key)
            return field.shown == Shown::Both;
    }
    return false;
}

bool BareboatDetailsRules::isPrefilledFromCharter(const QString& key)
{
    return key == QLatin1String("charterer_name") || key == QLatin1String("handover_port")
        || key == QLatin1String("return_port");
}

// The position in this list is the index into the ticks of a form, while the stored JSON uses the
// keys. Reordering items therefore keeps stored ticks right, but renaming a key loses its tick.
const std::vector<BareboatChecklistItem>& BareboatDetailsRules::checklist()
{
    static const std::vector<BareboatChecklistItem> items{
        {QStringLiteral("hull"), QStringLiteral("Γάστρα / Hull")},
        {QStringLiteral("keel"), QStringLiteral("Καρίνα / Keel")},
        {QStringLiteral("rudder"), QStringLiteral("Πηδάλιο / Rudder")},
        {QStringLiteral("propeller"), QStringLiteral("Προπέλα / Propeller")},
        {QStringLiteral("sails"), QStringLiteral("Πανιά / Sails")},
        {QStringLiteral("rigging"), QStringLiteral("Ξάρτια / Rigging")},
        {QStringLiteral("engine"), QStringLiteral("Μηχανή / Engine")},
        {QStringLiteral("electrical"), QStringLiteral("Ηλεκτρικά / Electrical")},
        {QStringLiteral("navigation"), QStringLiteral("Όργανα πλοήγησης / Navigation")},
        {QStringLiteral("safety"), QStringLiteral("Σωστικά / Safety equipment")},
        {QStringLiteral("tender"), QStringLiteral("Tender / Βοηθητικό σκάφος")},
        {QStringLiteral("outboard"), QStringLiteral("Εξωλέμβια / Outboard")},
        {QStringLiteral("interior"), QStringLiteral("Εσωτερικοί χώροι / Interior")},
        {QStringLiteral("inventory"), QStringLiteral("Απογραφή εξοπλισμού / Inventory")},
        {QStringLiteral("diver"), QStringLiteral("Υποβρύχιος έλεγχος από δύτη / Diver inspection")},
    };
    return items;
}

// Unknown counts mean one engine and no generator. Two engines and one generator give engine_1,
// engine_2, generator_1. A stored count of 0 is respected and gives no key of that kind.
QStringList BareboatDetailsRules::meterKeys(std::optional<qint64> engines, std::optional<qint64> generators)
{
    QStringList keys;
    const qint64 engineCount = engines.value_or(1);
    const qint64 generatorCount = generators.value_or(0);
    for (qint64 number = 1; number <= engineCount; ++number)
        keys << QStringLiteral("engine_") + QString::number(number);
    for (qint64 number = 1; number <= generatorCount; ++number)
        keys << QStringLiteral("generator_") + QString::number(number);
    return keys;
}

// Takes the number from the key itself, so "engine_2" gives "Engine 2 hours" in English. A key of
// another shape gets the general label.
QString BareboatDetailsRules::meterLabel(const QString& key, const QString& language)
{
    static const QRegularExpression pattern(QStringLiteral("^(engine|generator)_([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(key);
    if (!match.hasMatch())
        return pickText(language, "Ένδειξη ωρομέτρου", "Hour meter reading");
    const QString digits = match.captured(2);
    if (match.captured(1) == QLatin1String("engine"))
        return pickText(language, QStringLiteral("Ώρες μηχανής ") + digits,
                        QStringLiteral("Engine ") + digits + QStringLiteral(" hours"));
    return pickText(language, QStringLiteral("Ώρες γεννήτριας ") + digits,
                    QStringLiteral("Generator ") + digits + QStringLiteral(" hours"));
}

// Gives an object whose members are all texts, whatever was stored. Null, empty and unreadable
// content do not throw.
JsonValue BareboatDetailsRules::decodeMeters(const SqlValue& stored)
{
    const QString text = stored.isNull() ? QString() : stored.toText();
    JsonValue readings = JsonValue::object();
    std::optional<JsonValue> decoded;
    try {
        decoded = JsonValue::parse(text.toUtf8());
    } catch (const std::exception&) {
        decoded.reset();
    }
    if (decoded && decoded->isObject()) {
        // Members that are not strings are turned into their JSON text, because meterText()
        // returns only strings and would show a numeric member as empty.
        for (const JsonValue::Member& member : decoded->members())
            readings.insert(member.first,
                            member.second.isString() ? member.second.toString()
                                                     : QString::fromUtf8(member.second.serialize()));
        return readings;
    }
    // Older rows held one plain reading, that of the first engine.
    if (!text.trimmed().isEmpty())
        readings.insert(QStringLiteral("engine_1"), text);
    return readings;
}

QString BareboatDetailsRules::meterText(const JsonValue& readings, const QString& key)
{
    const JsonValue* value = readings.find(key);
    return value && value->isString() ? value->toString() : QString();
}

// A comma is taken as the decimal sign: "1210,5" becomes "1210.5". Thousands separators are not
// supported, so "1.210,5" turns into "1.210.5", which readNumber() rejects.
QString BareboatDetailsRules::normalisedReading(const QString& text)
{
    QString reading = text.trimmed();
    reading.replace(QLatin1Char(','), QLatin1Char('.'));
    return reading;
}

std::optional<double> BareboatDetailsRules::readNumber(const QString& text)
{
    bool ok = false;
    const double number = normalisedReading(text).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Judges one meter by the rule refusal() applies at Save, so the two must change together. With a
// check-in of 1200, "1210,5" at check-out gives 10.5 operating hours, and "1190" gives no hours
// and is invalid.
BareboatMeterState BareboatDetailsRules::meterState(const QString& typed, std::optional<double> checkin, bool checkout)
{
    BareboatMeterState state;
    const std::optional<double> reading = readNumber(typed);
    const bool valid = reading && *reading >= 0;
    if (checkout && checkin && valid && *checkin <= *reading)
        state.operatingHours = *reading - *checkin;
    const bool empty = typed.trimmed().isEmpty();
    // A blank field is not invalid, since meters may be left out. The check-in reading matters
    // only at check-out, and only when there is one.
    state.invalid = !empty && !(valid && (!checkout || !checkin || *checkin <= *reading));
    return state;
}

// Gives nothing both for text that is no amount and for an amount at or above the limit. Stored
// amounts pass through a double when a form is opened, and beyond the limit they could come back
// changed.
std::optional<qint64> BareboatDetailsRules::hundredths(const QString& text)
{
    const std::optional<Money> amount = Money::parse(text);
    if (!amount || amount->cents() >= kBareboatHundredthsLimit)
        return std::nullopt;
    return amount->cents();
}

QString BareboatDetailsRules::euroText(qint64 hundredths)
{
    return Money::fromCents(hundredths).plainText();
}

// The date is optional, so blank passes. Other text must be readable by the date rule of the boat
// expenses.
bool BareboatDetailsRules::cleaningDateValid(const QString& text)
{
    return text.trimmed().isEmpty() || BoatExpenseRules::readDate(text).has_value();
}

// Writes every item of the list, also the unticked ones as false. A tick list shorter than the
// table counts as unticked for the rest, and surplus ticks are ignored.
QString BareboatDetailsRules::checklistJson(const std::vector<bool>& ticks)
{
    JsonValue object = JsonValue::object();
    const std::vector<BareboatChecklistItem>& items = checklist();
    for (size_t index = 0; index < items.size(); ++index)
        object.insert(items[index].key, index < ticks.size() && ticks[index]);
    return QString::fromUtf8(object.serialize());
}

// The result has one entry for each checklist item, even when nothing is stored or the text does
// not parse. Stored keys that are not in the list are dropped.
std::vector<bool> BareboatDetailsRules::decodeChecklist(const SqlValue& stored)
{
    const std::vector<BareboatChecklistItem>& items = checklist();
    std::vector<bool> ticks(items.size(), false);
    const QString text = stored.isNull() ? QString() : stored.toText();
    try {
        const JsonValue decoded = JsonValue::parse(text.toUtf8());
        if (!decoded.isObject())
            return ticks;
        for (size_t index = 0; index < items.size(); ++index) {
            const JsonValue* value = decoded.find(items[index].key);
            // Only a JSON true counts as a tick. The string "true" or the number 1 leaves the item
            // unticked.
            ticks[index] = value && value->isBool() && value->toBool();
        }
    } catch (const std::exception&) {
        return ticks;
    }
    return ticks;
}

// The comparison is exact, so empty, unknown or differently cased text all become "owner", the
// default the form also starts with.
QString BareboatDetailsRules::payer(const QString& stored)
{
    if (stored == QLatin1String("charterer") || stored == QLatin1String("included"))
        return stored;
    return QStringLiteral("owner");
}

// Unknown text becomes empty, meaning that no choice was made. refusal() asks for a description
// only when the status is "damage", so an empty status does not hold up a save.
QString BareboatDetailsRules::damageStatus(const QString& stored)
{
    return stored == QLatin1String("ok") || stored == QLatin1String("damage") ? stored : QString();
}

} // namespace pelorin
