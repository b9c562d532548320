#include "app/boats/boat_access.h"
#include "app/boats/boat_database_scope.h"
#include "app/core/errors.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/support/debug_capture.h"
#include "tests/support/test_environment.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

using namespace pelorin;

namespace {

class BoatAccessTest : public test::TestEnvironment {
protected:
    // A shared boat's host with the record's scope and a screen two levels below it.
    QWidget* screenUnder(const QByteArray& record, BoatDatabaseScope::RowExists rowExists = {})
    {
        host = std::make_unique<QWidget>();
        auto fields = test::scopeFields(test::boatRecord(record));
        if (rowExists)
            fields.rowExists = std::move(rowExists);
        BoatDatabaseScope::place(host.get(), std::move(fields));
        auto* pages = new QWidget(host.get());
        return new QWidget(pages);
    }

    std::unique_ptr<QWidget> host;
};

TEST_F(BoatAccessTest, OutsideASharedBoatEveryQuestionIsAnsweredYes)
{
    QWidget screen;
    QObject child(&screen);
    for (const QObject* context : {static_cast<const QObject*>(&screen), static_cast<const QObject*>(&child),
                                   static_cast<const QObject*>(nullptr)}) {
        EXPECT_TRUE(BoatAccess::can(context, "documents", "create"));
        EXPECT_TRUE(BoatAccess::can(context, "anything", "write"));
        EXPECT_TRUE(BoatAccess::rowWrite(context, "documents", "document_records", "document_key", "insurance"));
        EXPECT_TRUE(BoatAccess::edit(context));
        EXPECT_FALSE(BoatAccess::shared(context));
    }
}

TEST_F(BoatAccessTest, PermissionTable)
{
    enum Answer { Yes, No, Raises };
    struct Case {
        const char* name;
        const char* record;
        const char* action; // of the module "documents"
        Answer answer;
    };
    const Case cases[] = {
        {"owner without permissions", R"({"owner":true})", "create", Yes},
        {"owner with an empty map", R"({"owner":true,"permissions":{}})", "delete", Yes},
        {"owner with a malformed map", R"({"owner":true,"permissions":"all"})", "export", Yes},
        {"owner flag as text", R"({"owner":"true","permissions":{}})", "create", No},
        {"exact key true", R"({"owner":false,"permissions":{"documents.create":true}})", "create", Yes},
        {"key false", R"({"permissions":{"documents.create":false}})", "create", No},
        {"text true", R"({"permissions":{"documents.create":"true"}})", "create", No},
        {"integer 1", R"({"permissions":{"documents.create":1}})", "create", No},
        {"real 1.0", R"({"permissions":{"documents.create":1.0}})", "create", No},
        {"missing key", R"({"permissions":{"documents.update":true}})", "create", No},
        {"no action implies another", R"({"permissions":{"documents.create":true,"documents.update":true}})",
         "write", No},
        {"key looked up exactly", R"({"permissions":{"Documents.create":true,"documents.create ":true}})",
         "create", No},
        {"module alone", R"({"permissions":{"documents":true}})", "create", No},
        {"missing permissions", R"({"owner":false,"previewMemberId":"m1"})", "read", No},
        {"null permissions", R"({"permissions":null})", "read", No},
        {"permissions as a list", R"({"permissions":["documents.read"]})", "read", Raises},
        {"permissions as text", R"({"permissions":"documents.read"})", "read", Raises},
        {"permissions as a number", R"({"owner":false,"permissions":1})", "read", Raises},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QWidget* screen = screenUnder(c.record);
        EXPECT_TRUE(BoatAccess::shared(screen));
        if (c.answer == Raises) {
            try {
                BoatAccess::can(screen, "documents", c.action);
                ADD_FAILURE() << "no error";
            } catch (const FormatError& error) {
                EXPECT_EQ(error.text(), QStringLiteral("Invalid shared boat permissions."));
            }
            EXPECT_THROW(BoatAccess::edit(screen), FormatError);
            // What a screen builds from: no, and the reason in the debug output.
            test::DebugCapture debug;
            EXPECT_FALSE(BoatAccess::allows(screen, "documents", c.action));
            EXPECT_FALSE(BoatAccess::allowsEdit(screen));
            EXPECT_TRUE(debug.contains(QStringLiteral("Invalid shared boat permissions.")));
        } else {
            EXPECT_EQ(BoatAccess::can(screen, "documents", c.action), c.answer == Yes);
            EXPECT_EQ(BoatAccess::allows(screen, "documents", c.action), c.answer == Yes);
        }
    }
}

TEST_F(BoatAccessTest, RowWriteNeedsUpdateForAnExistingRowAndCreateForTheFirst)
{
    struct Case {
        const char* name;
        const char* record;
        bool canEditExisting;
        bool canWriteFirst;
        bool edit;
    };
    const Case cases[] = {
        {"update only", R"({"permissions":{"documents.update":true}})", true, false, true},
        {"create only", R"({"permissions":{"documents.create":true}})", false, true, true},
        {"create and update", R"({"permissions":{"documents.create":true,"documents.update":true}})", true, true, true},
        {"read only", R"({"permissions":{"documents.read":true}})", false, false, false},
        {"another module's rights", R"({"permissions":{"medical.create":true,"medical.update":true}})", false,
         false, false},
        {"owner", R"({"owner":true})", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Asked {
            QString table, field;
            JsonValue value;
        };
        std::vector<Asked> asked;
        const QWidget* screen = screenUnder(c.record, [&asked](const QString& table, const QString& field,
                                                               const JsonValue& value) {
            asked.push_back({table, field, value});
            return value == JsonValue("insurance");
        });

        EXPECT_EQ(BoatAccess::rowWrite(screen, "documents", "document_records", "document_key", "insurance"),
                  c.canEditExisting);
        EXPECT_EQ(BoatAccess::rowWrite(screen, "documents", "document_records", "document_key", "liferaft"),
                  c.canWriteFirst);
        EXPECT_EQ(BoatAccess::edit(screen), c.edit);

        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].table, QStringLiteral("document_records"));
        EXPECT_EQ(asked[0].field, QStringLiteral("document_key"));
        EXPECT_TRUE(asked[0].value == JsonValue("insurance"));
        EXPECT_TRUE(asked[1].value == JsonValue("liferaft"));
    }
}

} // namespace
