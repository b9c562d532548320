#include "cloud/functions/marine_public_services_functions.h"

#include "app/core/clock.h"
#include "cloud/callable_error.h"
#include "cloud/functions/marine_directory_items.h"
#include "cloud/streamed_listing.h"

#include "app/store/statement.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace pelorin::cloud {

namespace {

// The texts of an entry in the order they are answered.
constexpr std::array<MarineTextMember, 10> kPublicServiceTexts{{
    {"name", "name", 160},
    {"category", "category", 60},
    {"region", "region", 120},
    {"city", "city", 120},
    {"address", "address", 300},
    {"phone", "phone", 60},
    {"email", "email", 254},
    {"website", "website", 500},
    {"vhf", "vhf", 40},
    {"description", "description", 2000},
}};

// A public service as a listing gives it.
Json publicServiceListed(Statement& row)
{
    Json item{{"id", row.columnText(0).toStdString()}};
    for (size_t member = 0; member < kPublicServiceTexts.size(); ++member)
        item[kPublicServiceTexts[member].key] = row.columnText(int(member) + 1).toStdString();
    item["active"] = row.columnInt(int(kPublicServiceTexts.size()) + 1) == 1;
    return item;
}

QString publicServicesListingQuery()
{
    QString columns = QStringLiteral("id");
    for (const MarineTextMember& member : kPublicServiceTexts)
        columns += QStringLiteral(", ") + QLatin1String(member.column);
    return QStringLiteral("SELECT ") + columns
        + QStringLiteral(
               ", active FROM marine_public_services WHERE active = 1 OR ? ORDER BY name COLLATE NOCASE, created_ms, rowid");
}

} // namespace

MarinePublicServicesFunctions::MarinePublicServicesFunctions(CloudStore& store) : m_store(store)
{
}

void MarinePublicServicesFunctions::registerIn(FunctionRegistry& functions)
{
    functions.add("marinePublicServices", [this](const CallContext& call) { return dispatch(call); });
}

Json MarinePublicServicesFunctions::dispatch(const CallContext& call)
{
    const VerifiedCaller& caller = call.requireCaller();
    const std::string op = marineOperation(call.data);
    if (op == "list")
        return list(call);
    if (op == "save") {
        requireMarineAdministrator(caller);
        return save(call.data);
    }
    if (op == "delete") {
        requireMarineAdministrator(caller);
        return remove(call.data);
    }
    throw CallableError(CallableStatus::InvalidArgument, "Unknown public service operation.");
}

Json MarinePublicServicesFunctions::list(const CallContext& call)
{
    const bool everything = call.requireCaller().hasTrueClaim("pelorinAdmin");
    auto listing = std::make_shared<StreamedListing>(m_store.snapshot(), "items", &publicServiceListed);
    listing->query(publicServicesListingQuery()).bindAll({everything});
    call.streamedResult = StreamedListing::pieces(std::move(listing));
    return Json();
}

Json MarinePublicServicesFunctions::save(const Json& data)
{
    const Json& item = marineItem(data);
    const std::optional<QString> given = marineItemId(item);
    std::vector<SqlValue> texts;
    for (const MarineTextMember& member : kPublicServiceTexts)
        texts.emplace_back(marineText(item, member));
    const bool active = marineFlag(item, "active", true);
    const qint64 now = Clock::instance().nowUtc().toMSecsSinceEpoch();
    const QString id = given.value_or(newMarineItemId());
    m_store.inTransaction([&](Database& db) {
        std::vector<SqlValue> values{id};
        values.insert(values.end(), texts.begin(), texts.end());
        values.emplace_back(active);
        values.emplace_back(now);
        if (given) {
            db.execute(
                QStringLiteral("UPDATE marine_public_services SET name = ?2, category = ?3, region = ?4, city = ?5,"
                               " address = ?6, phone = ?7, email = ?8, website = ?9, vhf = ?10, description = ?11,"
                               " active = ?12, updated_ms = ?13 WHERE id = ?1"),
                values);
            if (db.changes() == 0)
                throw CallableError(CallableStatus::NotFound, "No public service has this id.");
        } else {
            db.execute(
                QStringLiteral("INSERT INTO marine_public_services (id, name, category, region, city, address, phone,"
                               " email, website, vhf, description, active, created_ms, updated_ms)"
                               " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?13)"),
                values);
        }
    });
    return Json{{"id", id.toStdString()}};
}

Json MarinePublicServicesFunctions::remove(const Json& data)
{
    const QString id = marineRequiredId(data);
    m_store.withDatabase([&](Database& db) {
        db.execute(QStringLiteral("DELETE FROM marine_public_services WHERE id = ?"), {id});
        if (db.changes() == 0)
            throw CallableError(CallableStatus::NotFound, "No public service has this id.");
    });
    return Json::object();
}

} // namespace pelorin::cloud
