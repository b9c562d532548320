#pragma once

#include "tests/cloud/crew_shared_boat_fixture.h"

#include <initializer_list>
#include <string>

namespace pelorin::test {

// The shared boat of CrewSharedBoatTest with a crew to manage: two captains (the first holds a
// captain's usual rights, without finances or deletes), a crew member to edit and remove, and
// helpers that keep the entries a case needs in place.
class CrewMembershipTest : public CrewSharedBoatTest {
protected:
    void SetUp() override
    {
        CrewSharedBoatTest::SetUp();
        captain = signIn("captain@example.com");
        mate = signIn("mate@example.com");
        deck = signIn("deck@example.com");
        joinAs(captain, "captain@example.com", "captain", captainRights());
        joinAs(mate, "mate@example.com", "captain", captainRights());
        joinAs(deck, "deck@example.com", "crew", cloud::Json{{"maintenance.read", true}});
    }

    void joinAs(const IdentitySession& member, const std::string& email, const std::string& role,
                const cloud::Json& permissions)
    {
        result(owner,
               {{"op", "invite"}, {"boatId", boatId}, {"email", email}, {"role", role}, {"permissions", permissions}});
        const std::string inviteId = result(member, {{"op", "listInvites"}}).at("invites").back().at("id");
        result(member, {{"op", "acceptInvite"}, {"inviteId", inviteId}});
    }

    // read, create and update of the modules a captain keeps on board.
    static cloud::Json captainRights()
    {
        cloud::Json map = cloud::Json::object();
        for (const CrewPermission permission : crewPermissions()) {
            const std::string key = crewPermissionKey(permission).toStdString();
            const bool module = key.starts_with("maintenance.") || key.starts_with("documents.")
                || key.starts_with("medical.") || key.starts_with("engine_fuel.") || key.starts_with("expenses.");
            map[key] = module && !key.ends_with(".delete") && key != "documents.download";
        }
        return map;
    }
    // Every key, these ones true.
    static cloud::Json wholeMap(std::initializer_list<const char*> granted)
    {
        cloud::Json map = cloud::Json::object();
        for (const CrewPermission permission : crewPermissions())
            map[crewPermissionKey(permission).toStdString()] = false;
        for (const char* key : granted)
            map[key] = true;
        return map;
    }

    // The entry as the owner's roster gives it; null when uid is not listed.
    cloud::Json memberEntry(const std::string& uid)
    {
        const cloud::Json roster = result(owner, {{"op", "roster"}, {"boatId", boatId}});
        for (const cloud::Json& entry : roster.at("members")) {
            if (entry.at("id") == uid)
                return entry;
        }
        return nullptr;
    }
    // The id of the pending invitation to email, sent by the owner when there is none.
    std::string pendingInvite(const std::string& email, const std::string& role = "crew")
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const cloud::Json roster = result(owner, {{"op", "roster"}, {"boatId", boatId}});
            for (const cloud::Json& entry : roster.at("invites")) {
                if (entry.at("email") == email)
                    return entry.at("id");
            }
            result(owner, {{"op", "invite"}, {"boatId", boatId}, {"email", email}, {"role", role}});
        }
        return {};
    }
    // deck's current revision, joining him again first when an earlier case removed him.
    qint64 deckRevision()
    {
        if (memberEntry(deck.uid).is_null())
            joinAs(deck, "deck@example.com", "crew", cloud::Json{{"maintenance.read", true}});
        return memberEntry(deck.uid).at("revision");
    }
    // The fields an access editor sends for deck, on top of whatever a case adds.
    cloud::Json deckChange(const std::string& op)
    {
        return cloud::Json{{"op", op},
                           {"boatId", boatId},
                           {"memberId", deck.uid},
                           {"revision", deckRevision()},
                           {"role", "crew"},
                           {"firstName", "Petros"},
                           {"lastName", "Deck"},
                           {"phone", "+30 690 000 0000"},
                           {"crewTitle", "deckhand"},
                           {"customCrewTitle", ""},
                           {"permissions", wholeMap({"maintenance.read"})}};
    }

    IdentitySession captain, mate, deck;
};

} // namespace pelorin::test
