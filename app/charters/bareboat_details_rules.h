#pragma once

#include "app/core/json_value.h"
#include "app/core/row.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pelorin {

// A form field of the check-in and check-out dialog.
struct BareboatField {
    QString key;
    const char* english;
    const char* greek;
    enum class Shown { Both, CheckIn, CheckOut } shown;
    bool multiline = false;
    bool money = false;
};

// One tick of the handover checklist; its label reads the same in both languages.
struct BareboatChecklistItem {
    QString key;
    QString label;
};

// What a meter field says about its reading.
struct BareboatMeterState {
    bool invalid = false;
    // The hours run since check-in, at check-out when both readings hold.
    std::optional<double> operatingHours;
};

// The rules of the bareboat check-in and check-out: meters, fields, checklist and the checks of
// Save. Language is an argument; nothing here reads a database.
class BareboatDetailsRules {
public:
    BareboatDetailsRules() = delete;

    // The texts of the mode's form fields in table order (the engine-hours keys have none).
    static const std::vector<BareboatField>& fields();
    static std::vector<BareboatField> fieldsOf(bool checkout);
    // The seven charterer, skipper and port keys, shown in both modes.
    static bool isSharedKey(const QString& key);
    static bool isPrefilledFromCharter(const QString& key);
    static const std::vector<BareboatChecklistItem>& checklist();

    // engine_1.. then generator_1.., with one engine and no generator when the counts are missing.
    static QStringList meterKeys(std::optional<qint64> engines, std::optional<qint64> generators);
    static QString meterLabel(const QString& key, const QString& language);
    // A stored readings column: a JSON object as key → text; an older plain reading as engine_1;
    // anything else empty. Always an object.
    static JsonValue decodeMeters(const SqlValue& stored);
    static QString meterText(const JsonValue& readings, const QString& key);
    // Trimmed, "," read as ".".
    static QString normalisedReading(const QString& text);
    // A finite number, or none.
    static std::optional<double> readNumber(const QString& text);
    static BareboatMeterState meterState(const QString& typed, std::optional<double> checkin, bool checkout);

    // An amount in euros as hundredths, halves away from zero: trimmed, "," read as ".", finite,
    // not below zero and small enough to count in hundredths exactly; none otherwise.
    static std::optional<qint64> hundredths(const QString& text);
    // Hundredths as the field shows them: 12550 → "125.50".
    static QString euroText(qint64 hundredths);
    // Empty, or a real day written YYYY-MM-DD.
    static bool cleaningDateValid(const QString& text);

    static QString checklistJson(const std::vector<bool>& ticks);
    static std::vector<bool> decodeChecklist(const SqlValue& stored);

    // The payer and damage choices, with anything unknown read as their defaults.
    static QString payer(const QString& stored);
    static QString damageStatus(const QString& stored);
};

} // namespace pelorin
