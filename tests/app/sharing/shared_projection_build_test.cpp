/*
 * Builds the local projection of a large shared boat and reduces it to SHA-256 digests, so that a
 * change in a row, a local id or a revision shows. The fixture makes the listings in memory,
 * serves them through a replaced crew call and keeps each change set the boat sends. The test
 * digests the projection after opening, writes to a tenth of the records twice, and refreshes. The
 * record builders, the table order and the digest format all feed the fixed digests, so touching
 * any of them changes the expected values.
 */
#include "app/sharing/shared_boat_database.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/statement.h"
#include "tests/app/sharing/shared_boat_fixture.h"
#include "tests/support/task_result.h"

#include <QCryptographicHash>
#include <string>

using namespace pelorin;
using namespace pelorin::test;

namespace {

// A boat of 10,000 records, as large as the shared boat's benchmark: 4,000 tasks, 3,000 items
// and a movement per item, served by a stand-in crew function. The records differ where the
// projection's rows may: optional fields present or left out, NULLs, keys the tables lack,
// Greek texts, reals, several revisions, and movements whose item is not listed.
constexpr int kBuildTasks = 4000;
// Also the number of movements: movement i normally names item i, so the two tables must have
// equal length.
constexpr int kBuildItems = 3000;

// Wraps the fields in the envelope of a listed record. The id is derived from the request id, so
// projectionDigest can work out the same id later from prefix and index alone.
JsonValue buildRecord(const QString& requestId, int revision, JsonValue data)
{
    return sharedObject({{"id", sharedIdOf(requestId)},
                         {"revision", revision},
                         {"data", std::move(data)},
                         {"attachment", JsonValue()}});
}

// The remainders of i decide which variations a task gets. Task 165 is divisible by 3, 5 and 11,
// so it has descriptions, a null boat_types and the extra key, with enabled 1 and revision 1 + 165
// % 7 = 5.
JsonValue buildTask(int i)
{
    JsonValue data = sharedObject({{"category", "engine"},
                                   {"task_key", QStringLiteral("task-%1").arg(i)},
                                   {"name_el", QStringLiteral("Εργασία %1").arg(i)},
                                   {"name_en", QStringLiteral("Task %1").arg(i)},
                                   {"role_el", "Μηχανικός"},
                                   {"role_en", "Engineer"},
                                   {"enabled", i % 2},
                                   {"is_custom", 1}});
    // Two thirds of the tasks lack these keys altogether, which differs from boat_types below,
    // where the key is present with a null value.
    if (i % 3 == 0) {
        data.insert(QStringLiteral("description_el"), QStringLiteral("Έλεγχος φίλτρου %1").arg(i));
        data.insert(QStringLiteral("description_en"), QStringLiteral("Filter check %1").arg(i));
    }
    if (i % 5 == 0)
        data.insert(QStringLiteral("boat_types"), JsonValue());
    if (i % 11 == 0)
        data.insert(QStringLiteral("server_only"), QStringLiteral("ignored"));
    // Revisions run from 1 to 7, so a build that gave every record the same revision would show in
    // the change set.
    return buildRecord(QStringLiteral("task-%1").arg(i), 1 + i % 7, std::move(data));
}

// Quantities cycle through 2.0, 2.25, 2.5 and 2.75, all exact in binary, while min_quantity is a
// whole 0 in a field the schema types as Real. Item 12 gets a note, a cost of 120 and revision 1.
JsonValue buildItem(int i)
{
    JsonValue data = sharedObject({{"name", QStringLiteral("Item %1").arg(i)},
                                   {"category", "engine"},
                                   {"quantity", 2.0 + (i % 4) * 0.25},
                                   {"min_quantity", 0},
                                   {"unit", "pcs"}});
    if (i % 4 == 0)
        data.insert(QStringLiteral("notes"), QStringLiteral("Ανταλλακτικό %1").arg(i));
    if (i % 6 == 0)
        data.insert(QStringLiteral("unit_cost_cents"), i * 10);
    return buildRecord(QStringLiteral("item-%1").arg(i), 1 + i % 3, std::move(data));
}

// Movement 499 names hidden-499, and no listing contains that id because items are all called
// item-N. It happens for 499, 999 and so on up to 2999, six movements in all.
JsonValue buildMovement(int i)
{
    // Every 500th names an item the member does not get to read.
    const QString item = i % 500 == 499 ? QStringLiteral("hidden-%1").arg(i) : QStringLiteral("item-%1").arg(i);
    JsonValue data = sharedObject({{"item_id", sharedIdOf(item)},
                                   {"movement_type", i % 2 ? "in" : "out"},
                                   {"quantity_change", 2.0},
                                   {"quantity_after", 2.0},
                                   {"movement_date", "2026-05-01"}});
    if (i % 7 == 0)
        data.insert(QStringLiteral("reason"), QStringLiteral("Αναπλήρωση"));
    return buildRecord(QStringLiteral("move-%1").arg(i), 1 + i % 5, std::move(data));
}

// Ties a table key to the function that makes its records.
struct BuildTable {
    const char* key;
    // Must equal the start of the request id used in the record function ("task" for task-12), or
    // projectionDigest would ask for the local ids of records that do not exist.
    const char* prefix;
    int count;
    JsonValue (*record)(int);
};

// This order is used for the tables the boat announces and again for the digest, so reordering the
// rows changes the expected digests.
constexpr BuildTable kBuildTables[] = {
    {"maintenance_tasks", "task", kBuildTasks, buildTask},
    {"inventory_items", "item", kBuildItems, buildItem},
    {"inventory_movements", "move", kBuildItems, buildMovement},
};

// Every value of a table in id order, with its type, as text.
void digestTable(Database& db, const QString& table, QCryptographicHash& digest)
{
    // ORDER BY id makes the digest independent of the order in which SQLite happens to return
    // rows. SELECT * brings in every column, so a new column alters the digest too.
    Statement statement(
        db, QStringLiteral("SELECT * FROM ") + Database::quoteIdentifier(table) + QStringLiteral(" ORDER BY id"));
    while (statement.step()) {
        for (int c = 0; c < statement.columnCount(); ++c) {
            const SqlValue value = statement.column(c);
            // The column name goes in with the value and a letter for its type: a real 2.25 reads
            // quantity=r2.25. Without the letter an integer 1 and a text 1 would look alike.
            QString cell = statement.columnName(c) + QLatin1Char('=');
            switch (value.kind()) {
            case SqlValue::Kind::Null:
                cell += QStringLiteral("null");
                break;
            case SqlValue::Kind::Integer:
                cell += QStringLiteral("i") + QString::number(value.toInt());
                break;
            case SqlValue::Kind::Real:
                // Seventeen significant digits are enough to tell any two doubles apart.
                cell += QStringLiteral("r") + QString::number(value.toReal(), 'g', 17);
                break;
            case SqlValue::Kind::Text:
                cell += QStringLiteral("t") + value.toText();
                break;
            case SqlValue::Kind::Blob:
                cell += QStringLiteral("b") + QString::fromLatin1(value.toBlob().toHex());
                break;
            }
            digest.addData(cell.toUtf8());
            // A separator after each cell, and another after each row, keeps neighbouring values
            // from running together: "ab" then "c" must not hash like "a" then "bc".
            digest.addData(QByteArrayView("\x1f", 1));
        }
        digest.addData(QByteArrayView("\x1e", 1));
    }
}

class SharedProjectionBuildTest : public SharedBoatFixture {
public:
    void SetUp() override
    {
        SharedBoatFixture::SetUp();
        // The listings are complete before the boat opens, since opening reads them through the
        // call set below.
        for (const BuildTable& table : kBuildTables) {
            JsonValue records = JsonValue::array();
            for (int i = 0; i < table.count; ++i)
                records.append(table.record(i));
            listed.insert(QString::fromLatin1(table.key), records);
        }
        shared = std::make_unique<SharedBoatDatabase>(QStringLiteral("build-ws"));
        // Has to be in place before open(), which already asks for the boat and its records. The
        // two parameters are taken by value, so the coroutine holds its own copies.
        shared->setCrewCallForTesting([this](QString op, JsonValue arguments) -> QCoro::Task<JsonValue> {
            if (op == QLatin1String("getSharedBoat")) {
                JsonValue tables = JsonValue::array();
                for (const BuildTable& table : kBuildTables)
                    tables.append(sharedObject({{"key", table.key}}));
                co_return sharedObject({{"boat",
                                         sharedObject({{"id", "build-ws"},
                                                       {"name", "Αύρα"},
                                                       {"owner", true},
                                                       {"permissions", JsonValue::object()},
                                                       {"profile", sharedObject({{"registration_number", "ΠΕΙ 1234"}})},
                                                       {"profileRevision", 1}})},
                                        {"tables", tables},
                                        {"charterMeters", JsonValue::array()}});
            }
            // The whole table comes back in one answer, 4,000 records for the tasks.
            if (op == QLatin1String("listRecords"))
                co_return sharedObject(
                    {{"records", listed.value(arguments.value(QStringLiteral("table")).toString())}});
            // Any other operation is treated as a write. The change set is kept for the test, and
            // each record is answered with its revision raised by one, so revision 5 comes back as
            // 6. The listings are left as they were.
            JsonValue records = JsonValue::array();
            const JsonValue changes = arguments.value(QStringLiteral("changes"));
            sent.push_back(changes);
            for (const JsonValue& change : changes.items())
                records.append(sharedObject({{"id", change.value(QStringLiteral("recordId"))},
                                             {"revision", change.value(QStringLiteral("revision")).toInt() + 1}}));
            co_return sharedObject({{"records", records}});
        });
        ASSERT_EQ(sharedOutcome(shared->open(), kLargeWaitMs), QString());
    }

    // The projection's rows, then per record its local id and any reference left unresolved.
    std::string projectionDigest()
    {
        QCryptographicHash digest(QCryptographicHash::Sha256);
        digestTable(projection(), QStringLiteral("boats"), digest);
        for (const BuildTable& table : kBuildTables) {
            const QString key = QString::fromLatin1(table.key);
            digestTable(projection(), key, digest);
            for (int i = 0; i < table.count; ++i) {
                const QString sharedId = sharedIdOf(
                    QStringLiteral("%1-%2").arg(QString::fromLatin1(table.prefix)).arg(i));
                const qint64 localId = shared->localId(key, sharedId);
                // For a movement of a hidden item this is the reference that could not be turned
                // into a local id; "-" is digested where there is none.
                const std::optional<QString> unresolved = shared->unresolvedReference(key, localId,
                                                                                      QStringLiteral("item_id"));
                digest.addData(QStringLiteral("%1 %2 %3;")
                                   .arg(sharedId)
                                   .arg(localId)
                                   .arg(unresolved.value_or(QStringLiteral("-")))
                                   .toUtf8());
            }
        }
        return digest.result().toHex().toStdString();
    }

    // A write that changes one shared field of every tenth record, the most one change set may
    // hold: the change set names each record with the revision the boat holds for it.
    QCoro::Task<> touchEveryTenthRecord()
    {
        return shared->records().write(
            RecordsChanged{{QStringLiteral("maintenance_tasks")}, 1}, BackupPolicy::RequestBackup, [](Database& db) {
                db.execute(QStringLiteral("UPDATE maintenance_tasks SET name_en = name_en || ' *' WHERE id % 10 = 0"));
                db.execute(QStringLiteral("UPDATE inventory_items SET name = name || ' *' WHERE id % 10 = 0"));
                // The two updates above lengthen the names again on each call, whereas this one
                // sets the same text a second time.
                db.execute(QStringLiteral("UPDATE inventory_movements SET notes = 'counted' WHERE id % 10 = 0"));
            });
    }

    std::string changesDigest() const
    {
        // Covers the first change set only, so the caller first makes sure that exactly one was
        // sent. at() throws if there is none.
        return QCryptographicHash::hash(sent.at(0).serialize(), QCryptographicHash::Sha256).toHex().toStdString();
    }

    // Records by table key, as listRecords serves them.
    QHash<QString, JsonValue> listed;
    std::vector<JsonValue> sent;
};

} // namespace

// The digests are those of the projection as it was built one statement text per row; a
// faster build must give exactly the same rows, local ids and revisions.
TEST_F(SharedProjectionBuildTest, TenThousandRecordsGiveTheSameRowsIdsAndRevisionsAsBefore)
{
    EXPECT_EQ(projectionDigest(), "b2ce2949f2faa2fc7ec3afde40ce1fcc92b222e72b4692179cc3ee8cbb18f4ef");

    ASSERT_EQ(sharedOutcome(touchEveryTenthRecord(), kLargeWaitMs), QString());
    ASSERT_EQ(sent.size(), 1u);
    // (4,000 + 2 × 3,000) / 10 = 1,000 changes, from all three tables together.
    ASSERT_EQ(sent[0].size(), (kBuildTasks + 2 * kBuildItems) / 10);
    EXPECT_EQ(changesDigest(), "cf51b5d617e6ab257db2c09511e3d436f9bbc74cc556f71bd89d6333cfb4b0bc");
    // The kept records carry the revisions the answer gave: a second round names them.
    sent.clear();
    ASSERT_EQ(sharedOutcome(touchEveryTenthRecord(), kLargeWaitMs), QString());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(changesDigest(), "b7ad525e5887cbca92db6a255fb7b096b88bfa26b92da00afbcd2afc2b28043b");
    EXPECT_EQ(projectionDigest(), "15c896bbcf21b8191ef872e8b24e214cf54f026c0cd32c7ece11e00359f5c166");

    // A refresh builds the same projection again from the same listing.
    ASSERT_EQ(sharedOutcome(shared->refresh(), kLargeWaitMs), QString());
    // The opening digest returns because the written changes were only collected in sent; the
    // listing still has the old names and revisions.
    EXPECT_EQ(projectionDigest(), "b2ce2949f2faa2fc7ec3afde40ce1fcc92b222e72b4692179cc3ee8cbb18f4ef");
}
