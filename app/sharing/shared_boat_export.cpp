/*
 * Builds the JSON export of a shared workspace in two steps that a caller joins: the records of
 * each listed table are read through the crew service into sections, then the finished sections
 * are wrapped with the boat's name, its profile and a time. No state is kept between the two, and
 * the sections must be complete first, since the document is serialized at once.
 */
#include "app/sharing/shared_boat_export.h"

#include "app/core/iso_timestamp.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_record_pages.h"

namespace pelorin {

namespace {

// A listed table's key as text, whatever kind of value it came as.
QString exportKeyText(const JsonValue& value)
{
    // A string is taken as it is because serializing would put quotes into the key; the number 7
    // becomes the text 7.
    return value.isString() ? value.toString() : QString::fromUtf8(value.serialize());
}

} // namespace

QByteArray sharedExportDocument(const QString& boatName, const JsonValue& profile, const JsonValue& sections,
                                const QDateTime& now)
{
    const JsonValue document(JsonValue::Members{
        {QStringLiteral("format"), JsonValue("pelorin-shared-v1")},
        {QStringLiteral("exportedAt"), JsonValue(IsoTimestamp(now.toUTC()).toIsoString())},
        {QStringLiteral("boat"),
         JsonValue(
             JsonValue::Members{{QStringLiteral("name"), JsonValue(boatName)}, {QStringLiteral("profile"), profile}})},
        {QStringLiteral("sections"), sections},
        {QStringLiteral("attachmentsIncluded"), JsonValue(false)},
    });
    return document.serialize();
}

QString sharedExportFileName(const QString& workspaceId)
{
    return QStringLiteral("shared-boat-") + workspaceId + QStringLiteral(".json");
}

// Taking the tables by value keeps the loop valid across suspensions, while crew is a reference
// and must outlive the task. Reads run one after another, and one that throws ends the export
// without partial sections.
QCoro::Task<JsonValue> exportSharedSections(CrewAccessService& crew, QString workspaceId, std::vector<JsonValue> tables)
{
    JsonValue sections = JsonValue::object();
    for (const JsonValue& table : tables) {
        const QString key = exportKeyText(table.value(QStringLiteral("key")));
        QCoro::Task<JsonValue> reading = crewRecordPages(
            [&crew](QString op, JsonValue arguments) { return crew.call(std::move(op), std::move(arguments)); },
            QStringLiteral("exportRecords"),
            JsonValue(JsonValue::Members{{QStringLiteral("boatId"), JsonValue(workspaceId)},
                                         {QStringLiteral("table"), JsonValue(key)}}));
        JsonValue records = co_await std::move(reading);
        sections.insert(key, std::move(records));
    }
    co_return sections;
}

} // namespace pelorin
