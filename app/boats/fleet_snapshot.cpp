/*
 * Collects in one pass what the fleet page shows and answers questions about it afterwards without
 * further reading. The load goes from the own boats and their labels to the shared workspaces, and
 * last to the community status, which depends on both lists being empty. Own boats and workspaces
 * are matched by comparing a boat's uuid with the workspace's localBoatUuid. That match decides
 * both which workspaces get a card and which one is linked to an own boat.
 */
#include "app/boats/fleet_snapshot.h"

#include "app/boats/boat_usage_store.h"
#include "app/boats/community_status_port.h"
#include "app/boats/default_boat_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/shared_rows.h"
#include "app/boats/boat_records.h"
#include "app/store/account_database.h"

#include <algorithm>

namespace pelorin {

namespace {

// Maps boat id to company name. When a boat id appears in more than one row, the last row wins.
QCoro::Task<QHash<qint64, QString>> fleetCompanyLabels(AccountDatabase& records)
{
    QHash<qint64, QString> labels;
    try {
        QCoro::Task<Rows> reading = records.read([](Database& db) { return BoatUsageStore::companyNames(db); });
        const Rows rows = co_await std::move(reading);
        for (const Row& row : rows)
            labels.insert(row[QStringLiteral("boat_id")].toInt(), row[QStringLiteral("name")].toText());
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Boat company labels unavailable: ") + errorText(error));
        // An error can come after some rows were inserted; clearing makes the labels all or
        // nothing.
        labels.clear();
    }
    co_return labels;
}

// Works like the company labels: a failure costs the page its mode labels but not its boats.
QCoro::Task<QHash<qint64, CharterModes>> fleetCharterModes(AccountDatabase& records)
{
    QHash<qint64, CharterModes> modes;
    try {
        QCoro::Task<Rows> reading = records.read([](Database& db) { return BoatUsageStore::commercialModes(db); });
        const Rows rows = co_await std::move(reading);
        for (const Row& row : rows) {
            // A mode is on only when its column equals 1. A row with crewed_enabled 1 and
            // bareboat_enabled 0 gives {true, false}; a null column counts as off.
            modes.insert(row[QStringLiteral("boat_id")].toInt(),
                         {row[QStringLiteral("crewed_enabled")] == SqlValue(1),
                          row[QStringLiteral("bareboat_enabled")] == SqlValue(1)});
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Boat charter mode labels unavailable: ") + errorText(error));
        modes.clear();
    }
    co_return modes;
}

} // namespace

QString workspaceText(const JsonValue& workspace, const QString& key)
{
    const JsonValue value = workspace.value(key);
    if (value.isString())
        return value.toString();
    if (value.isInteger())
        return QString::number(value.toInt());
    // A real number keeps its JSON spelling, which avoids choosing a precision here.
    if (value.isReal())
        return QString::fromUtf8(value.serialize());
    return {};
}

bool workspaceFlag(const JsonValue& workspace, const QString& key)
{
    const JsonValue value = workspace.value(key);
    // The type is tested first, so a missing member or one of another type is simply false.
    return value.isBool() && value.toBool();
}

QCoro::Task<FleetSnapshot> FleetSnapshot::load(AccountDatabase& records)
{
    FleetSnapshot snapshot;
    snapshot.boats = co_await BoatRecords::getBoats(records);
    snapshot.defaultBoatUuid = DefaultBoatService::getUuid();
    snapshot.companyLabels = co_await fleetCompanyLabels(records);
    snapshot.charterModes = co_await fleetCharterModes(records);

    // The default boat first; the others keep the name order.
    for (auto boat = snapshot.boats.begin(); snapshot.defaultBoatUuid && boat != snapshot.boats.end(); ++boat) {
        // Rotating the range up to and including this boat moves it to the front and shifts the
        // earlier ones back by one: A, B, C with C as default becomes C, A, B. Swapping would
        // break the order of the rest. A boat without a uuid cannot match, because the loop runs
        // only when a default is set.
        if (boat->uuid() == snapshot.defaultBoatUuid) {
            std::rotate(snapshot.boats.begin(), boat, boat + 1);
            break;
        }
    }

    try {
        const JsonValue answer = co_await CrewAccessService::instance().call(QStringLiteral("listBoats"));
        snapshot.sharedBoats = sharedRows(answer.value(QStringLiteral("boats")));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Shared boats unavailable: ") + errorText(error));
        snapshot.sharedBoats.clear();
        // Keeps the exception object alive after this handler ends, so sharedErrorText can throw
        // it again later.
        snapshot.sharedError = std::current_exception();
    }

    // An empty workspace list proves nothing when its reading failed, so the community status is
    // asked only if there was no error. Otherwise a crew member who is offline could be taken for
    // an account without boats.
    if (snapshot.boats.empty() && snapshot.sharedBoats.empty() && !snapshot.sharedError) {
        try {
            const CommunityStatusPort::Status status = co_await CommunityStatusPort::instance().status();
            snapshot.communityCompleted = status.completed;
            snapshot.communityStarted = status.started;
        } catch (const std::exception& error) {
            // The two status flags are still false here, since they are assigned only after the
            // answer arrived; this flag tells "unknown" from "not started".
            snapshot.communityStatusFailed = true;
            debugLine(QStringLiteral("Community onboarding status unavailable: ") + errorText(error));
        }
    }
    co_return snapshot;
}

QString FleetSnapshot::sharedErrorText(const QString& language) const
{
    if (!sharedError)
        return {};
    try {
        // Throwing the stored error again is how its message is reached. load stores only what it
        // caught as std::exception, so the handler below covers it.
        std::rethrow_exception(sharedError);
    } catch (const std::exception& error) {
        return pickText(language, "Δεν φορτώθηκαν τα κοινά σκάφη", "Shared boats could not be loaded")
            + QStringLiteral(": ") + errorText(error, language);
    }
}

std::vector<JsonValue> FleetSnapshot::visibleSharedBoats() const
{
    std::vector<JsonValue> visible;
    for (const JsonValue& workspace : sharedBoats) {
        if (!workspaceFlag(workspace, QStringLiteral("owner"))) {
            visible.push_back(workspace);
            continue;
        }
        // An owned workspace whose localBoatUuid is missing or not a string matches no boat and
        // stays visible. With "u1" it is hidden only while an own boat has the uuid "u1".
        const JsonValue local = workspace.value(QStringLiteral("localBoatUuid"));
        const bool onThisMachine = std::any_of(boats.begin(), boats.end(), [&](const Boat& boat) {
            return boat.uuid() && local.isString() && *boat.uuid() == local.toString();
        });
        if (!onThisMachine)
            visible.push_back(workspace);
    }
    return visible;
}

// Returns a copy of the first match, which stays valid after the snapshot is replaced. Workspaces
// of other owners are passed over even when the uuid is equal.
std::optional<JsonValue> FleetSnapshot::linkedWorkspace(const Boat& boat) const
{
    for (const JsonValue& workspace : sharedBoats) {
        const JsonValue local = workspace.value(QStringLiteral("localBoatUuid"));
        if (workspaceFlag(workspace, QStringLiteral("owner")) && boat.uuid() && local.isString()
            && local.toString() == *boat.uuid())
            return workspace;
    }
    return std::nullopt;
}

std::optional<QString> FleetSnapshot::charterModeLabel(qint64 boatId, const QString& language) const
{
    const auto found = charterModes.constFind(boatId);
    if (found == charterModes.constEnd())
        return std::nullopt;
    // Both modes together have to be tested first, or the crewed label alone would be returned. A
    // stored row with both modes off ends in no label, just like a boat without a row.
    if (found->crewed && found->bareboat)
        return pickText(language, "Με πλήρωμα / Bareboat", "Crewed / Bareboat");
    if (found->crewed)
        return pickText(language, "Με μόνιμο πλήρωμα", "With permanent crew");
    if (found->bareboat)
        return pickText(language, "Bareboat · Χωρίς πλήρωμα", "Bareboat · Without crew");
    return std::nullopt;
}

} // namespace pelorin
