/*
 * Turns a manifest into JSON and back, checking it on the way in. fromJson() tests the required
 * members one after another, so the first fault decides which error is thrown, and then reads the
 * optional ones and the counts. The helpers treat null as no value and keep two kinds of fault
 * apart: a member of the wrong JSON kind is an ArgumentError, while a number too large to hold is
 * a BoatTransferCountError, which is also a FormatError. A manifest that fromJson() returns has
 * counts whose sum fits a qint64.
 */
#include "app/transfer/boat_transfer_manifest.h"

#include "app/core/iso_timestamp.h"

#include <cmath>

namespace pelorin {

namespace {

// The member as text, none when absent or null; a member of another kind is a caller's fault.
std::optional<QString> manifestText(const JsonValue& object, const QString& key)
{
    const JsonValue* value = object.find(key);
    if (!value || value->isNull())
        return std::nullopt;
    if (!value->isString())
        throw ArgumentError(QStringLiteral("Manifest member %1 is not text").arg(key));
    return value->toString();
}

std::optional<qint64> manifestInteger(const JsonValue& value, const QString& key)
{
    if (value.isNull())
        return std::nullopt;
    if (!value.isNumber())
        throw ArgumentError(QStringLiteral("Manifest member %1 is not a number").arg(key));
    // Integers return here without passing through double, which cannot hold every whole number
    // above 2^53.
    if (value.isInteger())
        return value.toInt();
    // Truncating a real outside the integer range is undefined; 2^63 itself is already past it.
    const double real = std::trunc(value.toReal());
    // NaN compares false with both limits, so it needs the isfinite test. The lower limit is
    // allowed because -2^63 fits a qint64 exactly; the upper one is not, as the largest qint64 is
    // 2^63 - 1.
    if (!std::isfinite(real) || real < -9223372036854775808.0 || real >= 9223372036854775808.0)
        throw BoatTransferCountError(QStringLiteral("Manifest member %1 is out of range").arg(key));
    return qint64(real);
}

// Leaves null unquoted, so a message can tell an absent member (null) from an empty text ("").
QString manifestQuoted(const std::optional<QString>& value)
{
    return value ? QLatin1Char('"') + *value + QLatin1Char('"') : QStringLiteral("null");
}

} // namespace

JsonValue BoatTransferManifest::toJson() const
{
    JsonValue counts = JsonValue::object();
    for (const auto& [table, count] : tableCounts)
        counts.insert(table, count);
    JsonValue object = JsonValue::object();
    object.insert(QStringLiteral("version"), version);
    object.insert(QStringLiteral("format"), format);
    object.insert(QStringLiteral("app_version"), appVersion);
    object.insert(QStringLiteral("created_at"), IsoTimestamp(createdAt.toUTC()).toIsoString());
    object.insert(QStringLiteral("boat_name"), boatName);
    // An unset vessel type is written as null instead of being left out; manifestText() reads null
    // back as none.
    object.insert(QStringLiteral("vessel_type"), vesselType ? JsonValue(*vesselType) : JsonValue());
    object.insert(QStringLiteral("table_counts"), std::move(counts));
    object.insert(QStringLiteral("attachment_count"), attachmentCount);
    return object;
}

BoatTransferManifest BoatTransferManifest::fromJson(const JsonValue& object)
{
    BoatTransferManifest manifest;
    const std::optional<QString> version = manifestText(object, QStringLiteral("version"));
    if (!version || version->isEmpty())
        throw FormatError(QStringLiteral("Missing required field: version"));
    manifest.version = *version;

    const std::optional<QString> format = manifestText(object, QStringLiteral("format"));
    // An empty optional also differs from kFormat, so an absent format is refused here and the
    // dereference below has a value.
    if (format != kFormat)
        throw FormatError(QStringLiteral("Invalid format: expected \"boatbackup\", got ") + manifestQuoted(format));
    manifest.format = *format;

    const std::optional<QString> createdAt = manifestText(object, QStringLiteral("created_at"));
    const std::optional<IsoTimestamp> moment = IsoTimestamp::tryParse(createdAt.value_or(QString()));
    // The message quotes createdAt rather than the text handed to the parser, so an absent member
    // shows as null.
    if (!moment || !moment->isValid())
        throw FormatError(QStringLiteral("Invalid created_at: ") + manifestQuoted(createdAt));
    manifest.createdAt = moment->dateTime().toUTC();

    const std::optional<QString> boatName = manifestText(object, QStringLiteral("boat_name"));
    // Trimming serves the test only: a name of nothing but spaces is refused, while " Argo " is
    // stored with its spaces.
    if (!boatName || boatName->trimmed().isEmpty())
        throw FormatError(QStringLiteral("Missing required field: boat_name"));
    manifest.boatName = *boatName;

    manifest.appVersion = manifestText(object, QStringLiteral("app_version")).value_or(QStringLiteral("unknown"));
    manifest.vesselType = manifestText(object, QStringLiteral("vessel_type"));

    const JsonValue counts = object.value(QStringLiteral("table_counts"));
    if (!counts.isNull()) {
        if (!counts.isObject())
            throw ArgumentError(QStringLiteral("Manifest member table_counts is not an object"));
        for (const auto& [table, count] : counts.members())
            manifest.tableCounts.emplace_back(table, manifestInteger(count, table).value_or(0));
    }
    manifest.attachmentCount = manifestInteger(object.value(QStringLiteral("attachment_count")),
                                               QStringLiteral("attachment_count"))
                                   .value_or(0);
    // Called for its exception alone: counts that fit one by one but not in sum are refused here,
    // before a caller gets the manifest.
    manifest.totalCount();
    return manifest;
}

qint64 BoatTransferManifest::totalCount() const
{
    qint64 total = 0;
    for (const auto& [table, count] : tableCounts) {
        // The builtin reports overflow instead of running into undefined signed addition. With
        // 9223372036854775807 in the total, a count of 1 throws and names that count's table.
        if (__builtin_add_overflow(total, count, &total))
            throw BoatTransferCountError(
                QStringLiteral("Manifest table_counts add up past the integer range at %1").arg(table));
    }
    return total;
}

} // namespace pelorin
