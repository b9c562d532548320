/*
 * Keeps a directory table that callers page through and administrators change. A call enters
 * through dispatch, which checks the caller and, for changes, the administrator claim before the
 * payload's members are read. Listing hands a snapshot query to a streamed answer and pages by the
 * last entry's name, creation time and rowid, so the next page starts after that entry rather than
 * at a row count. One array of texts fixes the order of the selected columns, the answered members
 * and the values bound on saving, so the SQL written out in save must follow it.
 */
#include "cloud/functions/marine_public_services_functions.h"

#include "app/core/clock.h"
#include "cloud/callable_error.h"
#include "cloud/functions/marine_directory_items.h"
#include "cloud/page_tokens.h"
#include "cloud/streamed_listing.h"

#include "app/store/statement.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
    // The indexes follow publicServicesListingQuery: column 0 is the id, 1 to 10 the texts and 11
    // the active flag.
    Json item{{"id", row.columnText(0).toStdString()}};
    for (size_t member = 0; member < kPublicServiceTexts.size(); ++member)
        item[kPublicServiceTexts[member].key] = row.columnText(int(member) + 1).toStdString();
    item["active"] = row.columnInt(int(kPublicServiceTexts.size()) + 1) == 1;
    return item;
}

// Entries in name order (case-folded), then in the order they were made; after the position a
// page token carries when one is given (?2 true, the entry's name, creation time and rowid in ?3
// to ?5). The created time and rowid follow the answered columns: they are the next position.
QString publicServicesListingQuery()
{
    // The row comparison is strict and moves on to created_ms and rowid when names tie under
    // NOCASE, which folds ASCII letters. After ("Alpha", 100, 7) the entry ("alpha", 100, 9) still
    // follows, although name and time are equal. The sort must keep the same three keys, or pages
    // could repeat or skip entries.
    QString columns = QStringLiteral("id");
    for (const MarineTextMember& member : kPublicServiceTexts)
        columns += QStringLiteral(", ") + QLatin1String(member.column);
    return QStringLiteral("SELECT ") + columns
        + QStringLiteral(", active, created_ms, rowid FROM marine_public_services WHERE (active = 1 OR ?1)"
                         " AND (NOT ?2 OR (name COLLATE NOCASE, created_ms, rowid) > (?3, ?4, ?5))"
                         " ORDER BY name COLLATE NOCASE, created_ms, rowid LIMIT ?6");
}

Json publicServicePosition(Statement& row)
{
    // With ten texts this is column 12, created_ms, and the next is the rowid. The name goes into
    // the token in its own case; the query folds it when comparing.
    const int after = int(kPublicServiceTexts.size()) + 2;
    return Json::array({row.columnText(1).toStdString(), row.columnInt(after), row.columnInt(after + 1)});
}

// The position a page token carries: the last entry of the page before.
std::optional<Json> publicServicesPageStart(const Json& data, const std::string& listing)
{
    const auto given = data.find("pageToken");
    if (given == data.end() || given->is_null() || (given->is_string() && given->get_ref<const std::string&>().empty()))
        return std::nullopt;
    // A token that is not a text becomes nullopt here, so it is refused below together with those
    // that do not decode.
    const std::optional<Json> position = given->is_string()
        ? page_tokens::decode(given->get_ref<const std::string&>(), listing)
        : std::nullopt;
    // The shape is checked here because list reads the three members by index and type without
    // looking again.
    if (!position || !position->is_array() || position->size() != 3 || !position->at(0).is_string()
        || !position->at(1).is_number_integer() || !position->at(2).is_number_integer())
        throw CallableError(CallableStatus::InvalidArgument, "pageToken is not a token of this listing.");
    return position;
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
    // The list gets the whole call, not just its data, because it leaves its answer in the call's
    // streamedResult.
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
    // An administrator's pages hold what others' do not: their tokens are of another listing.
    const std::string pages = page_tokens::listingKey({"marinePublicServices", everything ? "every" : "published"});
    const std::optional<Json> after = publicServicesPageStart(call.data, pages);
    // The position stays NULL on a first page, where NOT ?2 is true and the comparison no longer
    // matters. The limit is 501 for a page of 500: the extra row shows whether another page
    // follows.
    std::vector<SqlValue> values{everything, after.has_value(), SqlValue(),
                                 SqlValue(), SqlValue(),        qint64(kPublicServicesPerPage) + 1};
    if (after) {
        values[2] = QString::fromStdString(after->at(0).get<std::string>());
        values[3] = after->at(1).get<qint64>();
        values[4] = after->at(2).get<qint64>();
    }
    auto listing = std::make_shared<StreamedListing>(m_store.snapshot(), "items", &publicServiceListed);
    listing->query(publicServicesListingQuery()).bindAll(values);
    listing->pageBy(kPublicServicesPerPage, pages, &publicServicePosition);
    // The shared listing moves into the pieces, which keeps it alive after this method returns,
    // while its rows are still being read. The null returned below is not the answer.
    call.streamedResult = StreamedListing::pieces(std::move(listing));
    return Json();
}

// The item is read in full before the transaction opens, so a refused member leaves the table
// untouched. Saving replaces and does not merge: {"id": "x", "name": "A"} empties the other nine
// texts and sets active to true.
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
        // Thirteen values in the order of the SQL's numbers: ?1 the id, ?2 to ?11 the texts, ?12
        // the flag and ?13 the time. The insert uses ?13 for both times; the update leaves
        // created_ms alone, so an edited entry keeps its place among equal names.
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
            // SQLite counts a matched row even when its values stay the same, so 0 means an
            // unknown id and not an unchanged entry.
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
        // Deleting the same id twice therefore succeeds once and then answers NOT_FOUND.
        if (db.changes() == 0)
            throw CallableError(CallableStatus::NotFound, "No public service has this id.");
    });
    return Json::object();
}

} // namespace pelorin::cloud
