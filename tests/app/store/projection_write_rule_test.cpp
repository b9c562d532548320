#include "app/core/errors.h"
#include "app/sharing/shared_boat_schema.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/store/projection_write_rule.h"
#include "app/store/transaction.h"
#include "tests/app/store/store_test.h"
#include "tests/support/task_result.h"

#include <functional>
#include <optional>

using namespace pelorin;

namespace {

using Mode = ProjectionWriteRule::Mode;

QStringList sharedTableKeys()
{
    return sharedBoatSchema().tableKeys();
}

class ProjectionWriteRuleTest : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        m_projection = test::taskResult(AccountDatabase::createSharedProjection());
        m_rule = &ProjectionWriteRule::install(*m_projection, sharedTableKeys());
    }

    Database& projection() { return *m_projection; }
    ProjectionWriteRule& rule() { return *m_rule; }

    // Runs the statement with the rule in the mode; the text a screen would show, none when it ran.
    std::optional<QString> refusalOf(Mode mode, const std::function<void(Database&)>& statement)
    {
        ProjectionWriteRule::Scope scope(rule(), mode);
        try {
            statement(projection());
        } catch (const AppError& error) {
            return error.text();
        }
        return std::nullopt;
    }

    // An insert of a row that fills every required column of the table, with the given id.
    static QString insertSql(Database& db, const QString& table, int id)
    {
        QStringList columns{QStringLiteral("id")};
        QStringList values{QString::number(id)};
        for (const Row& column : db.query(QStringLiteral("SELECT * FROM pragma_table_info(?)"), {table})) {
            const QString name = column.value("name").toText();
            if (name == QLatin1String("id") || column.value("notnull").toInt() == 0
                || !column.value("dflt_value").isNull())
                continue;
            columns << Database::quoteIdentifier(name);
            // A movement's kind is checked against its three kinds.
            const QString text = name == QLatin1String("movement_type") ? QStringLiteral("'in'")
                                                                        : QStringLiteral("'x'");
            values << (column.value("type").toText().contains(QLatin1String("TEXT")) ? text : QStringLiteral("1"));
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(Database::quoteIdentifier(table), columns.join(','), values.join(','));
    }

    int rowCount(const QString& table)
    {
        return int(projection().scalar("SELECT COUNT(*) FROM " + Database::quoteIdentifier(table)).toInt());
    }

private:
    std::unique_ptr<Database> m_projection;
    ProjectionWriteRule* m_rule = nullptr;
};

const QString outsideText = QStringLiteral(
    "Unsupported operation: Unsupported shared database operation: %1 outside a change set");
const QString sectionText = QStringLiteral("Bad state: This account section is not part of the shared boat.");
const QString unsupportedText = QStringLiteral("Unsupported operation: Unsupported shared database operation: ");

// Each shared table and the meter history: insert, update and delete are refused with the rule
// closed and leave the row as it was, and pass inside a change set or exempt work.
TEST_F(ProjectionWriteRuleTest, SharedTablesAreWrittenOnlyInsideAChangeSetOrExemptWork)
{
    QStringList tables = sharedTableKeys();
    ASSERT_EQ(tables.size(), 15);
    tables << QStringLiteral("engine_meter_history");
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        const QString quoted = Database::quoteIdentifier(table);
        const QString insert = insertSql(projection(), table, 7);
        const QString update = "UPDATE " + quoted + " SET id = 8 WHERE id = 7";
        const QString removeFirst = "DELETE FROM " + quoted + " WHERE id = 7";
        const QString remove = "DELETE FROM " + quoted + " WHERE id = 8";
        const auto run = [](const QString& sql) { return [sql](Database& db) { db.execute(sql); }; };

        EXPECT_EQ(refusalOf(Mode::Closed, run(insert)), outsideText.arg("INSERT"));
        EXPECT_EQ(rowCount(table), 0);
        EXPECT_EQ(refusalOf(Mode::ChangeSet, run(insert)), std::nullopt);
        EXPECT_EQ(refusalOf(Mode::Closed, run(update)), outsideText.arg("UPDATE"));
        EXPECT_EQ(refusalOf(Mode::Closed, run(removeFirst)), outsideText.arg("DELETE"));
        EXPECT_EQ(refusalOf(Mode::ChangeSet, run(update)), std::nullopt);
        EXPECT_EQ(refusalOf(Mode::Closed, run(remove)), outsideText.arg("DELETE"));
        EXPECT_EQ(rowCount(table), 1);
        EXPECT_EQ(refusalOf(Mode::Exempt, run(remove)), std::nullopt);
        EXPECT_EQ(rowCount(table), 0);
        // Reads pass whatever the mode.
        EXPECT_EQ(refusalOf(Mode::Closed, [&](Database& db) { db.query("SELECT * FROM " + quoted); }), std::nullopt);
    }
    EXPECT_EQ(rule().mode(), Mode::Closed);
}

// Tables outside the shared boat, schema changes and other statements, in every mode: what the
// caller gets, and that the refused statement changed nothing.
TEST_F(ProjectionWriteRuleTest, OtherTablesAndStatementsAreRefusedWithTheirOwnText)
{
    struct Case {
        Mode mode;
        const char* sql;
        std::optional<QString> refusal;
    };
    const std::vector<Case> cases = {
        {Mode::ChangeSet, "INSERT INTO boats (id, name, created_at, updated_at) VALUES (2, 'B', 't', 't')",
         sectionText},
        {Mode::ChangeSet, "UPDATE boats SET name = 'Other' WHERE id = 1", sectionText},
        {Mode::ChangeSet, "DELETE FROM boats", sectionText},
        {Mode::ChangeSet, "INSERT INTO owner_companies (name) VALUES ('C')", sectionText},
        {Mode::Closed, "DELETE FROM company_expenses", sectionText},
        {Mode::ChangeSet, "CREATE TABLE extra (id INTEGER)", unsupportedText + "CREATE TABLE"},
        {Mode::Exempt, "CREATE TABLE extra (id INTEGER)", unsupportedText + "CREATE TABLE"},
        {Mode::ChangeSet, "CREATE INDEX boats_name ON boats (name)", unsupportedText + "CREATE INDEX"},
        {Mode::Exempt, "ALTER TABLE boats ADD COLUMN extra TEXT", unsupportedText + "ALTER TABLE"},
        {Mode::ChangeSet, "ALTER TABLE document_records RENAME TO papers", unsupportedText + "ALTER TABLE"},
        {Mode::Exempt, "DROP TABLE document_records", unsupportedText + "DROP TABLE"},
        {Mode::ChangeSet, "CREATE TEMP TABLE scratch (id INTEGER)", unsupportedText + "CREATE TEMP TABLE"},
        {Mode::ChangeSet, "ATTACH DATABASE ':memory:' AS other", unsupportedText + "ATTACH"},
        {Mode::Exempt, "PRAGMA user_version = 99", unsupportedText + "PRAGMA user_version"},
        {Mode::ChangeSet, "PRAGMA foreign_keys = ON", unsupportedText + "PRAGMA foreign_keys"},
        {Mode::Exempt, "INSERT INTO boats (id, name, created_at, updated_at) VALUES (2, 'B', 't', 't')", std::nullopt},
        {Mode::Exempt, "UPDATE boats SET name = 'Exempt' WHERE id = 2", std::nullopt},
        {Mode::Closed, "SELECT name FROM pragma_table_info('boats')", std::nullopt},
        {Mode::Closed, "PRAGMA table_info(boats)", std::nullopt},
        {Mode::Closed, "PRAGMA user_version", std::nullopt},
    };
    const QStringList boatColumns = projection().tableColumns("boats");
    const int version = projection().userVersion();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Through both ways the connection runs text: a prepared statement and a script.
        EXPECT_EQ(refusalOf(c.mode, [&](Database& db) { db.query(QString::fromUtf8(c.sql)); }), c.refusal);
        if (c.refusal) {
            EXPECT_EQ(refusalOf(c.mode, [&](Database& db) { db.executeScript(QString::fromUtf8(c.sql)); }), c.refusal);
        }
    }
    EXPECT_EQ(projection().tableColumns("boats"), boatColumns);
    EXPECT_TRUE(projection().tableExists("document_records"));
    EXPECT_FALSE(projection().tableExists("extra"));
    EXPECT_EQ(projection().userVersion(), version);
    EXPECT_EQ(rowCount("owner_companies"), 0);
    EXPECT_EQ(projection().scalar("SELECT name FROM boats WHERE id = 2").toText(), QStringLiteral("Exempt"));
    EXPECT_EQ(projection().query("PRAGMA database_list").size(), 1u) << "nothing attached";

    // A refusal is the caller's one error; a later fault is SQLite's own again.
    EXPECT_THROW(projection().query("SELECT FROM nowhere"), DatabaseError);
}

// Scopes nest: each puts back the mode it found, so exempt work inside a change set leaves the
// change set open and the change set's end closes the rule.
TEST_F(ProjectionWriteRuleTest, ScopesPutBackTheModeTheyFound)
{
    {
        const auto changeSet = rule().changeSet();
        {
            const auto exempt = rule().exempt();
            EXPECT_EQ(rule().mode(), Mode::Exempt);
        }
        EXPECT_EQ(rule().mode(), Mode::ChangeSet);
    }
    EXPECT_EQ(rule().mode(), Mode::Closed);
    EXPECT_THROW(ProjectionWriteRule::install(projection(), sharedTableKeys()), StateError);
}

// SQLite asks the rule only while it prepares, and the connection keeps what it prepared: the
// same text that passed in a change set or exempt work is refused again once the rule is
// closed, and a read kept from before passes in every mode.
TEST_F(ProjectionWriteRuleTest, AStatementThatPassedIsRefusedWhenRunAgainOutsideAChangeSet)
{
    const QString insert = insertSql(projection(), "maintenance_tasks", 1);
    const QString rename = QStringLiteral("UPDATE maintenance_tasks SET name_en = ? WHERE id = 1");
    const auto run = [&](const QString& name) { return [&, name](Database& db) { db.execute(rename, {name}); }; };
    EXPECT_EQ(refusalOf(Mode::ChangeSet, [&](Database& db) { db.execute(insert); }), std::nullopt);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM maintenance_tasks");
    EXPECT_EQ(projection().scalar(count).toInt(), 1);

    struct Step {
        Mode mode;
        const char* name;
        std::optional<QString> refusal;
    };
    const Step steps[] = {
        {Mode::ChangeSet, "first", std::nullopt}, {Mode::Closed, "closed", outsideText.arg("UPDATE")},
        {Mode::Exempt, "exempt", std::nullopt},   {Mode::Closed, "closed again", outsideText.arg("UPDATE")},
        {Mode::ChangeSet, "last", std::nullopt},  {Mode::Closed, "closed at the end", outsideText.arg("UPDATE")},
    };
    QString kept;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(refusalOf(step.mode, run(QString::fromUtf8(step.name))), step.refusal);
        if (!step.refusal)
            kept = QString::fromUtf8(step.name);
        EXPECT_EQ(projection().scalar("SELECT name_en FROM maintenance_tasks WHERE id = 1").toText(), kept);
        EXPECT_EQ(refusalOf(step.mode, [&](Database& db) { db.scalar(count); }), std::nullopt);
    }
    EXPECT_EQ(rule().mode(), Mode::Closed);
}

// A write through the shared boat's gateway reaches the caller with the rule's text and
// commits nothing of what the body did before the refused statement.
TEST_F(ProjectionWriteRuleTest, AGatewayWriteGetsTheRefusalAndKeepsNothing)
{
    SharedBoatHooks hooks;
    hooks.transaction = [this](std::function<QCoro::Task<>(Database&)> body) -> QCoro::Task<> {
        Transaction transaction(projection());
        {
            const auto changeSet = rule().changeSet();
            QCoro::Task<> running = body(projection());
            co_await std::move(running);
        }
        transaction.commit();
    };
    auto gateway = AccountDatabase::forProjection(projection(), std::move(hooks));
    {
        // The shared boat the writes belong to.
        const auto arranging = rule().exempt();
        projection().execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (1, 'Αύρα', 't', 't')");
    }
    const QString taskInsert = insertSql(projection(), "maintenance_tasks", 1);
    try {
        test::taskResult(gateway->write({{"maintenance_tasks", "boats"}, 1}, BackupPolicy::NoBackup, [&](Database& db) {
            db.execute(taskInsert);
            db.execute("UPDATE boats SET name = 'Renamed'");
        }));
        FAIL() << "the refusal was lost";
    } catch (const StateError& error) {
        EXPECT_EQ(error.text(), sectionText);
    }
    EXPECT_EQ(rowCount("maintenance_tasks"), 0);
    EXPECT_FALSE(projection().inTransaction());

    test::taskResult(gateway->write({{"maintenance_tasks"}, 1}, BackupPolicy::NoBackup,
                                    [&](Database& db) { db.execute(taskInsert); }));
    EXPECT_EQ(rowCount("maintenance_tasks"), 1);
}

// An account database has no table rule; a rule beside the connection's column cache leaves
// the cache following table changes.
TEST_F(ProjectionWriteRuleTest, TheColumnCacheStillFollowsTableChangesBesideARule)
{
    struct Recording final : Database::AccessRule {
        QList<int>* seen;
        explicit Recording(QList<int>* into) : seen(into) { }
        std::exception_ptr refusal(int action, const char*, const char*) override
        {
            seen->append(action);
            return nullptr;
        }
    };
    for (const bool withRule : {false, true}) {
        SCOPED_TRACE(withRule ? "with a rule" : "account database");
        std::unique_ptr<Database> account = DatabaseOpener::openInMemory();
        QList<int> seen;
        if (withRule)
            account->setAccessRule(std::make_unique<Recording>(&seen));
        const Row boat{{"name", "A"}, {"created_at", "t"}, {"updated_at", "t"}};
        account->insert("boats", boat);
        account->executeScript("ALTER TABLE boats ADD COLUMN extra TEXT");
        Row withExtra = boat;
        withExtra.set("extra", "x");
        account->insert("boats", withExtra);
        EXPECT_EQ(account->scalar("SELECT extra FROM boats WHERE id = 2").toText(), QStringLiteral("x"));
        EXPECT_EQ(seen.isEmpty(), !withRule);
    }
}

} // namespace
