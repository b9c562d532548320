/*
 * Keeps a personal list of VHF channels for each account in the vhf_channels table. dispatch()
 * requires a signed-in caller and picks the operation from "op"; put, delete and list then work on
 * rows whose uid is that caller's, so an id needs to be unique within one account only. One table
 * of members drives both directions: put validates and binds the values in its order, and list
 * reads the columns back under the same names. Input is checked before the store is touched.
 */
#include "cloud/functions/vhf_channels_functions.h"

#include "cloud/callable_error.h"
#include "cloud/functions/item_text.h"

#include <array>

namespace pelorin::cloud {

namespace {

// key serves as the JSON member name and as the column name, so renaming one means renaming the
// other.
struct VhfChannelMember {
    const char* key;
    int maxLength;
};

// The members of a channel in the order they are answered.
constexpr std::array<VhfChannelMember, 5> kVhfChannelMembers{{
    {"id", VhfChannelsFunctions::kMaxIdLength},
    {"name", VhfChannelsFunctions::kMaxNameLength},
    {"area", VhfChannelsFunctions::kMaxNameLength},
    {"channel", VhfChannelsFunctions::kMaxChannelLength},
    {"note", VhfChannelsFunctions::kMaxNoteLength},
}};

// A missing or null member is the empty text; anything else that is no text is refused.
QString vhfChannelMember(const Json& item, const VhfChannelMember& member)
{
    return itemText(item, member.key, member.maxLength);
}

// Stricter than the other members: an id has to be present and not empty, because it is half of
// the row's key. The text in where names the member in the error message.
QString vhfChannelId(const Json& data, const char* where)
{
    const auto it = data.find("id");
    if (it == data.end() || !it->is_string() || it->get<std::string>().empty())
        throw CallableError(CallableStatus::InvalidArgument, std::string(where) + " must be a non-empty text.");
    const QString id = QString::fromStdString(it->get<std::string>());
    // Measured after the conversion to QString, so the limit counts UTF-16 units and not bytes: 64
    // Greek letters take 128 bytes in UTF-8 and still fit.
    if (id.size() > VhfChannelsFunctions::kMaxIdLength)
        throw CallableError(CallableStatus::InvalidArgument, std::string(where) + " is too long.");
    return id;
}

} // namespace

VhfChannelsFunctions::VhfChannelsFunctions(CloudStore& store) : m_store(store)
{
}

void VhfChannelsFunctions::registerIn(FunctionRegistry& functions)
{
    functions.add("vhfChannels", [this](const CallContext& call) { return dispatch(call); });
}

Json VhfChannelsFunctions::dispatch(const CallContext& call)
{
    const VerifiedCaller& caller = call.requireCaller();
    if (!call.data.is_object())
        throw CallableError(CallableStatus::InvalidArgument, "The arguments must be an object.");
    const auto op = call.data.find("op");
    // An op that is missing or no text becomes the empty name, which matches no operation and ends
    // in the error below.
    const std::string name = op != call.data.end() && op->is_string() ? op->get<std::string>() : std::string();
    if (name == "put")
        return put(caller, call.data);
    if (name == "delete")
        return remove(caller, call.data);
    if (name == "list")
        return list(caller);
    throw CallableError(CallableStatus::InvalidArgument, "Unknown VHF channel operation.");
}

Json VhfChannelsFunctions::put(const VerifiedCaller& caller, const Json& data)
{
    const auto item = data.find("item");
    if (item == data.end() || !item->is_object())
        throw CallableError(CallableStatus::InvalidArgument, "item must be an object.");
    // Checked apart from the loop below, which would let a missing id through as an empty text.
    const QString id = vhfChannelId(*item, "item.id");
    // The order is bound to the SQL: uid is ?1 and the five members follow as ?2 to ?6. A member
    // added to the table needs its column and placeholder in the statement too.
    std::vector<SqlValue> values{caller.uid};
    for (const VhfChannelMember& member : kVhfChannelMembers)
        values.emplace_back(vhfChannelMember(*item, member));
    // The count and the insert share a transaction because the limit is decided from the count.
    // Positions are not closed up after a delete: with 1, 2 and 4 in use, the next new channel
    // gets 5.
    m_store.inTransaction([&](Database& db) {
        const bool known = !db.scalar(QStringLiteral("SELECT 1 FROM vhf_channels WHERE uid = ? AND id = ?"),
                                      {caller.uid, id})
                                .isNull();
        // The limit concerns new ids alone: an account with 200 channels can still replace one,
        // and the throw comes before the insert, so a refused channel leaves nothing behind.
        if (!known
            && db.scalar(QStringLiteral("SELECT count(*) FROM vhf_channels WHERE uid = ?"), {caller.uid}).toInt()
                >= kMaxChannels)
            throw CallableError(CallableStatus::ResourceExhausted, "Too many VHF channels for this account.");
        // A new channel goes after the caller's last one; a replaced one keeps its place.
        db.execute(QStringLiteral("INSERT INTO vhf_channels (uid, id, name, area, channel, note, position)"
                                  " VALUES (?1, ?2, ?3, ?4, ?5, ?6,"
                                  "  (SELECT coalesce(max(position), 0) + 1 FROM vhf_channels WHERE uid = ?1))"
                                  " ON CONFLICT (uid, id) DO UPDATE SET name = excluded.name, area = excluded.area,"
                                  "  channel = excluded.channel, note = excluded.note"),
                   values);
    });
    return Json::object();
}

Json VhfChannelsFunctions::remove(const VerifiedCaller& caller, const Json& data)
{
    // Here the id sits directly in the arguments, not inside an item as for put.
    const QString id = vhfChannelId(data, "id");
    m_store.withDatabase([&](Database& db) {
        db.execute(QStringLiteral("DELETE FROM vhf_channels WHERE uid = ? AND id = ?"), {caller.uid, id});
    });
    return Json::object();
}

Json VhfChannelsFunctions::list(const VerifiedCaller& caller)
{
    const Rows rows = m_store.withDatabase([&](Database& db) {
        return db.query(
            QStringLiteral("SELECT id, name, area, channel, note FROM vhf_channels WHERE uid = ? ORDER BY position"),
            {caller.uid});
    });
    // Starts as an array so that an account without channels gets an empty list and not null.
    Json items = Json::array();
    for (const Row& row : rows) {
        Json item = Json::object();
        // Looks each column up by the member's key, so the SELECT above must name all the members.
        for (const VhfChannelMember& member : kVhfChannelMembers)
            item[member.key] = row.value(QLatin1String(member.key)).toText().toStdString();
        items.push_back(std::move(item));
    }
    return Json{{"items", std::move(items)}};
}

} // namespace pelorin::cloud
