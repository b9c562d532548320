/*
 * Checks the form model used to invite crew and edit members: how switches, titles and stored
 * records shape its permission map, and what it sends when saved. A form starts from newInvite or
 * fromRecord, is changed through its setters and fields, and ends in operation and saveArguments.
 * The permission map must keep the full key list of the role defaults, in their order, whatever is
 * switched.
 */
#include "app/crew/crew_access_form.h"
#include "app/crew/crew_roles.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Joins the keys whose value is exactly the JSON true, in the map's own order, so one string
// comparison covers both what is granted and the order. The string "true" and the number 1 are
// left out.
QString accessGranted(const JsonValue& map)
{
    QStringList granted;
    for (const auto& [key, value] : map.members()) {
        if (value == JsonValue(true))
            granted << key;
    }
    return granted.join(QLatin1Char(' '));
}

// A roster member with a permission map that holds values other than true.
JsonValue accessMember(const char* title = "deckhand")
{
    // The title is pasted into the JSON unescaped, so it must hold no quote or backslash. The
    // spaces around the first name are there for the trimming test, and boat.sink is a key the
    // role defaults do not have.
    return JsonValue::parse(
        QByteArray(R"({"id":"uid-b","revision":4,"email":"b@example.com","firstName":" Νίκος ","lastName":"Π",)"
                   R"("phone":"+30 69","role":"crew","crewTitle":")")
        + title + R"(","customCrewTitle":null,)"
        + R"("permissions":{"maintenance.read":true,"maintenance.update":"true","documents.read":1,"boat.sink":true}})");
}

} // namespace

TEST(CrewAccessFormTest, SwitchesCoupleReadWithTheModulesActionsAndTheDownload)
{
    // Each row starts from a new crew invitation, which already grants read, create and update for
    // maintenance, so those three stay in the result unless a flip touches them. In the third row,
    // documents.update brings documents.read with it, the download is added, and turning
    // documents.read off clears the three together.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, bool>> flips;
        const char* granted;
    } rows[] = {
        {"an action turns its read on",
         {{"finances.delete", true}},
         "maintenance.read maintenance.create maintenance.update finances.read finances.delete"},
        {"read off turns the module off", {{"maintenance.read", false}}, ""},
        {"documents read off turns the download off",
         {{"documents.update", true}, {"documents.download", true}, {"documents.read", false}},
         "maintenance.read maintenance.create maintenance.update"},
        {"download on turns documents read on",
         {{"documents.download", true}},
         "maintenance.read maintenance.create maintenance.update documents.read documents.download"},
        {"download off leaves read",
         {{"documents.download", true}, {"documents.download", false}},
         "maintenance.read maintenance.create maintenance.update documents.read"},
        {"export stands alone",
         {{"data.export", true}},
         "maintenance.read maintenance.create maintenance.update data.export"},
        {"an action off keeps read", {{"maintenance.create", false}}, "maintenance.read maintenance.update"},
        {"directory read alone",
         {{"directory.read", true}, {"directory.read", false}},
         "maintenance.read maintenance.create maintenance.update"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CrewAccessForm form = CrewAccessForm::newInvite();
        // The order of the flips matters: switching the download on brings documents.read, and
        // switching it off again leaves that read on.
        for (const auto& [key, on] : row.flips)
            form.setPermission(QLatin1String(key), on);
        EXPECT_EQ(accessGranted(form.permissions()), QLatin1String(row.granted));
        // Every switch keeps the map whole and in its order.
        EXPECT_EQ(form.permissions().keys(), crewRoleDefaults(QStringLiteral("crew")).keys());
    }
}

TEST(CrewAccessFormTest, ATitleBringsItsDefaultsOnlyToANewInvitationAndClearsTheCustomTitle)
{
    CrewAccessForm invite = CrewAccessForm::newInvite();
    // Set first so that choosing a listed title has something to clear.
    invite.customCrewTitle = QStringLiteral("Σεφ");
    invite.chooseTitle(QStringLiteral("chef"));
    EXPECT_EQ(
        accessGranted(invite.permissions()),
        QStringLiteral(
            "inventory.read inventory.create inventory.update maintenance.read maintenance.create maintenance.update"));
    EXPECT_EQ(invite.customCrewTitle, QString());
    // Typed again, because choosing the chef title emptied it. The title "other" is the one that
    // keeps a custom text, and its own defaults grant nothing.
    invite.customCrewTitle = QStringLiteral("Σεφ");
    invite.chooseTitle(QStringLiteral("other"));
    EXPECT_EQ(accessGranted(invite.permissions()), QString());
    EXPECT_EQ(invite.customCrewTitle, QStringLiteral("Σεφ"));

    CrewAccessForm member = CrewAccessForm::fromRecord(accessMember());
    // Compared as serialized bytes, so a changed value or a changed key order would both show. A
    // member's permissions are already in force, and a new title must leave them alone.
    const QByteArray before = member.permissions().serialize();
    member.chooseTitle(QStringLiteral("captain"));
    EXPECT_EQ(member.permissions().serialize(), before);
    EXPECT_EQ(member.crewTitle, QStringLiteral("captain"));
}

TEST(CrewAccessFormTest, ARecordOpensWithExactlyTrueValuesOrItsRolesDefaults)
{
    // Of the four stored values, maintenance.update is a string and documents.read a number, so
    // both open as off, and boat.sink is dropped. That leaves maintenance.read alone.
    const CrewAccessForm member = CrewAccessForm::fromRecord(accessMember());
    EXPECT_EQ(member.kind(), CrewAccessForm::Kind::Member);
    // Only exactly true grants, and the map is whole again for the function, a stray key gone.
    EXPECT_EQ(accessGranted(member.permissions()), QStringLiteral("maintenance.read"));
    EXPECT_EQ(member.permissions().keys(), crewRoleDefaults(QStringLiteral("crew")).keys());
    // Opening a record keeps its text as stored, spaces included; the trimming happens in
    // saveArguments.
    EXPECT_EQ(member.firstName, QStringLiteral(" Νίκος "));

    // This record has no permission map, so the role's defaults fill it. Its pendingInvite flag
    // makes it an invitation, and a title not in the list opens as "other".
    CrewAccessForm captain = CrewAccessForm::fromRecord(JsonValue::parse(
        R"({"id":"inv-1","pendingInvite":true,"role":"captain","crewTitle":"ship_cat","customCrewTitle":"Ναύκληρος"})"));
    EXPECT_EQ(captain.kind(), CrewAccessForm::Kind::Invite);
    EXPECT_EQ(captain.permissions(), crewRoleDefaults(QStringLiteral("captain")));
    EXPECT_EQ(captain.crewTitle, QStringLiteral("other"));
    // A switch is set by hand first, to show that applyRoleDefaults puts the whole map back to the
    // captain's defaults.
    captain.setPermission(QStringLiteral("finances.read"), true);
    captain.applyRoleDefaults();
    EXPECT_EQ(captain.permissions(), crewRoleDefaults(QStringLiteral("captain")));

    const CrewAccessForm fresh = CrewAccessForm::newInvite();
    EXPECT_EQ(fresh.role, QStringLiteral("crew"));
    EXPECT_EQ(fresh.crewTitle, QStringLiteral("other"));
    EXPECT_EQ(fresh.permissions(), crewRoleDefaults(QStringLiteral("crew")));
}

TEST(CrewAccessFormTest, EachKindSavesItsOwnArgumentsInTheFunctionsOrder)
{
    // The forms are named variables because the table below holds references to them.
    CrewAccessForm invite = CrewAccessForm::newInvite();
    invite.email = QStringLiteral("  chef@example.com ");
    invite.chooseTitle(QStringLiteral("chef"));
    // A listed title with a custom text still in the record. The text must be saved as an empty
    // string, and the email is not sent, since updateInvite identifies the invitation by inviteId.
    CrewAccessForm pending = CrewAccessForm::fromRecord(JsonValue::parse(
        R"({"id":"inv-1","pendingInvite":true,"email":"x@example.com","role":"crew","crewTitle":"bosun","customCrewTitle":"left over"})"));
    CrewAccessForm member = CrewAccessForm::fromRecord(accessMember());
    // The unknown title opens as "other", so here the custom title is sent, trimmed of its outer
    // spaces.
    CrewAccessForm unknownTitle = CrewAccessForm::fromRecord(accessMember("ship_cat"));
    unknownTitle.customCrewTitle = QStringLiteral("  Γάτα του πλοίου ");
    const struct {
        const char* name;
        const CrewAccessForm& form;
        const char* operation;
        const char* keys;
        const char* fields;
    } rows[] = {
        {"a new invitation", invite, "invite",
         "boatId email role firstName lastName phone crewTitle customCrewTitle permissions",
         R"("email":"chef@example.com","role":"crew","firstName":"","lastName":"","phone":"","crewTitle":"chef","customCrewTitle":"")"},
        {"an invitation", pending, "updateInvite",
         "boatId inviteId role firstName lastName phone crewTitle customCrewTitle permissions",
         R"("inviteId":"inv-1","role":"crew","firstName":"","lastName":"","phone":"","crewTitle":"bosun","customCrewTitle":"")"},
        {"a member", member, "updateMember",
         "boatId memberId revision role firstName lastName phone crewTitle customCrewTitle permissions",
         R"("memberId":"uid-b","revision":4,"role":"crew","firstName":"Νίκος","lastName":"Π","phone":"+30 69","crewTitle":"deckhand","customCrewTitle":"")"},
        {"an unknown title", unknownTitle, "updateMember",
         "boatId memberId revision role firstName lastName phone crewTitle customCrewTitle permissions",
         R"("memberId":"uid-b","revision":4,"role":"crew","firstName":"Νίκος","lastName":"Π","phone":"+30 69","crewTitle":"other","customCrewTitle":"Γάτα του πλοίου")"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.form.operation(), QLatin1String(row.operation));
        JsonValue arguments = row.form.saveArguments(JsonValue("w1"));
        // The joined keys pin the order of the arguments as well as their presence.
        EXPECT_EQ(arguments.keys().join(QLatin1Char(' ')), QLatin1String(row.keys));
        EXPECT_EQ(arguments.value(QStringLiteral("boatId")), JsonValue("w1"));
        EXPECT_EQ(arguments.value(QStringLiteral("permissions")), row.form.permissions());
        // Both were compared above. Without them the rest is short enough to compare as exact
        // bytes, which also shows that the revision stays a number.
        arguments.remove(QStringLiteral("boatId"));
        arguments.remove(QStringLiteral("permissions"));
        EXPECT_EQ(arguments.serialize(), QByteArray("{") + row.fields + "}");
    }
}
