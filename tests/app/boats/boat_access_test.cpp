/*
 * Checks which actions a screen may offer, depending on the shared boat record found above it in
 * the widget tree. Each test that needs a record builds a small tree with a scope on its host and
 * asks the questions from a screen two levels down; without a scope the answers are those of a
 * user's own boat, with everything allowed. The tables cover how the record's owner flag and
 * permission map are read, and how a row write chooses between the create and the update right by
 * asking the scope whether the row exists.
 */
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

// Keeps one host at a time; the scope and the returned screen hang below it and are destroyed with
// it.
class BoatAccessTest : public test::TestEnvironment {
protected:
    // A shared boat's host with the record's scope and a screen two levels below it.
    QWidget* screenUnder(const QByteArray& record, BoatDatabaseScope::RowExists rowExists = {})
    {
        // Replacing the host deletes the previous tree, so a screen returned earlier is dangling
        // after the next call.
        host = std::make_unique<QWidget>();
        auto fields = test::scopeFields(test::boatRecord(record));
        // An empty function keeps the fixture's own answer, which is that no row exists.
        if (rowExists)
            fields.rowExists = std::move(rowExists);
        BoatDatabaseScope::place(host.get(), std::move(fields));
        auto* pages = new QWidget(host.get());
        // The screen has no scope on itself or its parent, so a look-up has to climb through pages
        // to the host.
        return new QWidget(pages);
    }

    std::unique_ptr<QWidget> host;
};

TEST_F(BoatAccessTest, OutsideASharedBoatEveryQuestionIsAnsweredYes)
{
    QWidget screen;
    QObject child(&screen);
    // A widget, a plain object inside it and no context at all must be answered alike. The casts
    // give the list a single element type.
    for (const QObject* context : {static_cast<const QObject*>(&screen), static_cast<const QObject*>(&child),
                                   static_cast<const QObject*>(nullptr)}) {
        for (CrewPermission permission : crewPermissions())
            EXPECT_TRUE(BoatAccess::can(context, permission)) << crewPermissionKey(permission).toStdString();
        EXPECT_TRUE(BoatAccess::isOwner(context));
        EXPECT_TRUE(BoatAccess::rowWrite(context, CrewPermission::DocumentsCreate, CrewPermission::DocumentsUpdate,
                                         "document_records", "document_key", "insurance"));
        EXPECT_TRUE(BoatAccess::edit(context));
        EXPECT_FALSE(BoatAccess::shared(context));
    }
}

TEST_F(BoatAccessTest, PermissionTable)
{
    // Raises stands for a FormatError from can, as opposed to a plain no.
    enum Answer { Yes, No, Raises };
    struct Case {
        const char* name;
        const char* record;
        CrewPermission permission;
        Answer answer;
    };
    // The owner flag is decided first, so even the map "all" gives an owner Yes. For others a
    // right counts only as a boolean true under its exact key: "true", 1 and 1.0 are all No. A
    // missing or null map grants nothing, while a list, text or number in its place is an error.
    const Case cases[] = {
        {"owner without permissions", R"({"owner":true})", CrewPermission::DocumentsCreate, Yes},
        {"owner with an empty map", R"({"owner":true,"permissions":{}})", CrewPermission::DocumentsDelete, Yes},
        {"owner with a malformed map", R"({"owner":true,"permissions":"all"})", CrewPermission::DataExport, Yes},
        {"owner flag as text", R"({"owner":"true","permissions":{}})", CrewPermission::DocumentsCreate, No},
        {"exact key true", R"({"owner":false,"permissions":{"documents.create":true}})",
         CrewPermission::DocumentsCreate, Yes},
        {"key false", R"({"permissions":{"documents.create":false}})", CrewPermission::DocumentsCreate, No},
        {"text true", R"({"permissions":{"documents.create":"true"}})", CrewPermission::DocumentsCreate, No},
        {"integer 1", R"({"permissions":{"documents.create":1}})", CrewPermission::DocumentsCreate, No},
        {"real 1.0", R"({"permissions":{"documents.create":1.0}})", CrewPermission::DocumentsCreate, No},
        {"missing key", R"({"permissions":{"documents.update":true}})", CrewPermission::DocumentsCreate, No},
        {"no action implies another", R"({"permissions":{"documents.create":true,"documents.update":true}})",
         CrewPermission::DocumentsDelete, No},
        {"key looked up exactly", R"({"permissions":{"Documents.create":true,"documents.create ":true}})",
         CrewPermission::DocumentsCreate, No},
        {"module alone", R"({"permissions":{"documents":true}})", CrewPermission::DocumentsCreate, No},
        {"missing permissions", R"({"owner":false,"previewMemberId":"m1"})", CrewPermission::DocumentsRead, No},
        {"null permissions", R"({"permissions":null})", CrewPermission::DocumentsRead, No},
        {"permissions as a list", R"({"permissions":["documents.read"]})", CrewPermission::DocumentsRead, Raises},
        {"permissions as text", R"({"permissions":"documents.read"})", CrewPermission::DocumentsRead, Raises},
        {"permissions as a number", R"({"owner":false,"permissions":1})", CrewPermission::DocumentsRead, Raises},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keep "owner":true free of blanks in the records: the expected owner answer below comes
        // from a search for exactly that text. "owner":"true" doesn't match it, because a quote
        // follows the colon.
        const QWidget* screen = screenUnder(c.record);
        EXPECT_TRUE(BoatAccess::shared(screen));
        // Only a boolean true owner, whatever the map holds.
        EXPECT_EQ(BoatAccess::isOwner(screen), QByteArray(c.record).contains(R"("owner":true)"));
        if (c.answer == Raises) {
            // Caught by hand, since EXPECT_THROW would check the type but not the message.
            try {
                BoatAccess::can(screen, c.permission);
                ADD_FAILURE() << "no error";
            } catch (const FormatError& error) {
                EXPECT_EQ(error.text(), QStringLiteral("Invalid shared boat permissions."));
            }
            EXPECT_THROW(BoatAccess::edit(screen), FormatError);
            // What a screen builds from: no, and the reason in the debug output.
            test::DebugCapture debug;
            // Unlike can, allows must not let the error out, so a screen can call it while it is
            // being built.
            EXPECT_FALSE(BoatAccess::allows(screen, c.permission));
            EXPECT_FALSE(BoatAccess::allowsRowWrite(screen, CrewPermission::DocumentsCreate,
                                                    CrewPermission::DocumentsUpdate, QStringLiteral("document_records"),
                                                    QStringLiteral("document_key"),
                                                    JsonValue(QStringLiteral("epirb"))));
            EXPECT_TRUE(debug.contains(QStringLiteral("Invalid shared boat permissions.")));
        } else {
            // With a readable map both calls have to agree; they differ only in how they treat a
            // malformed one.
            EXPECT_EQ(BoatAccess::can(screen, c.permission), c.answer == Yes);
            EXPECT_EQ(BoatAccess::allows(screen, c.permission), c.answer == Yes);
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
    // The first flag is the answer for a row that exists, the second for one that doesn't. Create
    // alone gives false and true, update alone true and false, and either of them is enough for
    // edit. Rights on medical records count for none of the three.
    const Case cases[] = {
        {"update only", R"({"permissions":{"documents.update":true}})", true, false, true},
        {"create only", R"({"permissions":{"documents.create":true}})", false, true, true},
        {"create and update", R"({"permissions":{"documents.create":true,"documents.update":true}})", true, true, true},
        {"read only", R"({"permissions":{"documents.read":true}})", false, false, false},
        {"another module's rights", R"({"permissions":{"medical.create":true,"medical.update":true}})", false, false,
         false},
        {"owner", R"({"owner":true})", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Asked {
            QString table, field;
            JsonValue value;
        };
        // The scope's function writes here by reference, so the screen may be questioned only
        // within this pass of the loop.
        std::vector<Asked> asked;
        const QWidget* screen = screenUnder(
            c.record, [&asked](const QString& table, const QString& field, const JsonValue& value) {
                asked.push_back({table, field, value});
                // Only "insurance" exists, so the first rowWrite below depends on the update right
                // and the second, for "liferaft", on create.
                return value == JsonValue("insurance");
            });

        EXPECT_EQ(BoatAccess::rowWrite(screen, CrewPermission::DocumentsCreate, CrewPermission::DocumentsUpdate,
                                       "document_records", "document_key", "insurance"),
                  c.canEditExisting);
        EXPECT_EQ(BoatAccess::rowWrite(screen, CrewPermission::DocumentsCreate, CrewPermission::DocumentsUpdate,
                                       "document_records", "document_key", "liferaft"),
                  c.canWriteFirst);
        EXPECT_EQ(BoatAccess::edit(screen), c.edit);

        // One question per rowWrite and none from edit, for the owner as well. The assertion stops
        // the test before the indexing below could run past the end.
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].table, QStringLiteral("document_records"));
        EXPECT_EQ(asked[0].field, QStringLiteral("document_key"));
        EXPECT_TRUE(asked[0].value == JsonValue("insurance"));
        EXPECT_TRUE(asked[1].value == JsonValue("liferaft"));
    }
}

} // namespace
