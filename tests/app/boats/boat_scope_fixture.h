#pragma once

#include "app/boats/boat_database_scope.h"
#include "app/core/json_value.h"
#include "app/store/database.h"
#include "app/store/account_database.h"

#include <QByteArray>
#include <memory>

namespace pelorin::test {

// A member's shared-boat record from JSON text.
inline std::shared_ptr<const JsonValue> boatRecord(const QByteArray& json)
{
    return std::make_shared<const JsonValue>(JsonValue::parse(json));
}

// Scope fields with the given record and service and callbacks that do nothing; no row exists.
inline BoatDatabaseScope::Fields scopeFields(std::shared_ptr<const JsonValue> boat, AccountDatabase* database = nullptr)
{
    BoatDatabaseScope::Fields fields;
    fields.database = database;
    fields.boat = std::move(boat);
    fields.reload = []() -> QCoro::Task<> { co_return; };
    fields.rowExists = [](const QString&, const QString&, const JsonValue&) { return false; };
    fields.attachments = [](QWidget*, const QString&) -> QCoro::Task<> { co_return; };
    return fields;
}

// A shared boat's service over projection; its change sets just run the body.
inline std::unique_ptr<AccountDatabase> projectionService(Database& projection)
{
    SharedBoatHooks hooks;
    hooks.transaction = [&projection](std::function<QCoro::Task<>(Database&)> body) -> QCoro::Task<> {
        co_await body(projection);
    };
    return AccountDatabase::forProjection(projection, std::move(hooks));
}

} // namespace pelorin::test
