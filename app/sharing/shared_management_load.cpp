/*
 * Loads what the shared data page shows: it asks the crew service for the workspace, then looks
 * for the personal boat linked to it. Results are gathered in locals and put into the returned
 * value at the end, so a failure on the way leaves the linked boat as it was given. Exceptions
 * become an error text beside a reduced workspace.
 */
#include "app/sharing/shared_management_load.h"

#include "app/boats/boat_records.h"
#include "app/core/errors.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/shared_rows.h"
#include "app/store/account_database.h"

namespace pelorin {

QCoro::Task<SharedManagementLoad> loadSharedManagement(JsonValue held, JsonValue opened, std::optional<Boat> linked,
                                                       qint64 givenBoatId)
{
    SharedManagementLoad loaded;
    loaded.boat = linked;
    try {
        QCoro::Task<JsonValue> asking = CrewAccessService::instance().call(
            QStringLiteral("getSharedBoat"),
            JsonValue(JsonValue::Members{{QStringLiteral("boatId"), held.value(QStringLiteral("id"))}}));
        const JsonValue answer = co_await std::move(asking);
        JsonValue workspace = answer.value(QStringLiteral("boat"));
        if (!workspace.isObject())
            throw FormatError(QStringLiteral("Invalid shared boat response"));
        // The link to a local boat comes from held alone: when held has no such key, one found in
        // the answer is removed.
        if (const JsonValue* uuid = held.find(QStringLiteral("localBoatUuid")))
            workspace.insert(QStringLiteral("localBoatUuid"), *uuid);
        else
            workspace.remove(QStringLiteral("localBoatUuid"));

        std::optional<Boat> boat = linked;
        // An id that finds no boat leaves this empty, and an owner's workspace then still gets the
        // search by uuid below.
        if (!boat && givenBoatId != 0) {
            QCoro::Task<std::optional<Boat>> reading = BoatRecords::getBoat(AccountDatabase::instance(), givenBoatId);
            boat = co_await std::move(reading);
        }
        const JsonValue uuid = workspace.value(QStringLiteral("localBoatUuid"));
        if (!boat && workspace.value(QStringLiteral("owner")) == JsonValue(true) && uuid.isString()) {
            QCoro::Task<std::vector<Boat>> listing = BoatRecords::getBoats(AccountDatabase::instance());
            const std::vector<Boat> boats = co_await std::move(listing);
            for (const Boat& candidate : boats) {
                if (candidate.uuid() && *candidate.uuid() == uuid.toString()) {
                    boat = candidate;
                    break;
                }
            }
        }
        loaded.tables = sharedRows(answer.value(QStringLiteral("tables")));
        loaded.workspace = std::move(workspace);
        loaded.boat = std::move(boat);
    } catch (const std::exception& error) {
        loaded.error = errorText(error);
        loaded.tables.clear();
        // With owner false and no permissions, sharedManagementCards() gives no cards for this
        // workspace.
        loaded.workspace = JsonValue(JsonValue::Members{{QStringLiteral("id"), opened.value(QStringLiteral("id"))},
                                                        {QStringLiteral("name"), opened.value(QStringLiteral("name"))},
                                                        {QStringLiteral("owner"), JsonValue(false)}});
    }
    co_return loaded;
}

} // namespace pelorin
