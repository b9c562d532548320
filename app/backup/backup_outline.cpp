/*
 * Walks a JSON document once with a pull reader and notes for its top-level members whether they
 * are lists and how long. The loop in BackupOutline::read decides per member whether to count past
 * it, hand its items to a callback, go one level down into the extra tables or read it whole. Each
 * branch must consume exactly one value before the next member is asked for, since they all move
 * the same reader.
 */
#include "app/backup/backup_outline.h"

#include "app/core/json_pull_reader.h"

namespace pelorin {

namespace {

const QString kRecords = QStringLiteral("documentRecords");
const QString kMenuTables = QStringLiteral("additionalMenuTables");
const QString kVersion = QStringLiteral("schemaVersion");
const QString kReport = QStringLiteral("backupReport");

// The value that comes next passed over, a list an item at a time; `each` reads every item.
BackupOutline::Shape readShape(JsonPullReader& reader, const std::function<void(const JsonValue&)>& each = {})
{
    if (!reader.atArray()) {
        reader.skip();
        return {};
    }
    BackupOutline::Shape shape{true, 0};
    reader.enterArray();
    while (reader.nextItem()) {
        if (each)
            each(reader.read());
        else
            reader.skip();
        ++shape.size;
    }
    return shape;
}

BackupOutline::Shape shapeOf(const JsonValue& value)
{
    return value.isArray() ? BackupOutline::Shape{true, value.size()} : BackupOutline::Shape{};
}

void readMenuTables(JsonPullReader& reader, BackupOutline& outline)
{
    outline.menuObject = true;
    outline.menuTables.clear();
    reader.enterObject();
    while (const std::optional<QString> table = reader.nextMember())
        outline.menuTables.insert(*table, readShape(reader));
}

} // namespace

BackupOutline BackupOutline::read(const DocumentText& bytes, const QStringList& keep,
                                  const std::optional<RecordReader>& records)
{
    BackupOutline outline;
    JsonPullReader reader(bytes);
    if (!reader.atObject()) {
        // Read through to the end although nothing is kept, so that malformed text is still
        // refused rather than taken for JSON of another kind.
        reader.skip();
        reader.finish();
        return outline;
    }
    outline.object = true;
    reader.enterObject();
    while (const std::optional<QString> member = reader.nextMember()) {
        // With a RecordReader the records go to it even when `keep` names them, so they do not
        // appear in `kept`; without one they fall through to the branches below.
        if (*member == kRecords && records) {
            records->begin();
            outline.members.insert(*member, readShape(reader, records->each));
            continue;
        }
        if (*member == kMenuTables) {
            outline.members.insert(*member, Shape{});
            if (reader.atObject()) {
                readMenuTables(reader, outline);
                continue;
            }
            // Wipes what an earlier object of the same name left. The value itself is still unread
            // and is consumed below.
            outline.menuObject = false;
            outline.menuTables.clear();
        }
        if (*member != kVersion && *member != kReport && !keep.contains(*member)) {
            outline.members.insert(*member, readShape(reader));
            continue;
        }
        JsonValue value = reader.read();
        outline.members.insert(*member, shapeOf(value));
        if (*member == kVersion)
            outline.version = value;
        else if (*member == kReport)
            outline.report = value;
        // Moved last, because the version and the report are copied from the same value above.
        if (keep.contains(*member))
            outline.kept.insert(*member, std::move(value));
    }
    reader.finish();
    return outline;
}

} // namespace pelorin
