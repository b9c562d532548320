/*
 * Serves the advertisements of the marine directory and their banner pictures. Calls arrive
 * through dispatch, which lets a signed-in caller list and asks for an administrator before
 * anything is changed. A banner is uploaded first and answered with its address and id, under the
 * same keys that save reads, so the client can put them into the item it saves next. Pictures are
 * fetched later as plain GET requests on the banner host, where serveBanner expects exactly the
 * path that uploadBanner built from m_bucket and the folder.
 */
#include "cloud/functions/marine_advertisements_functions.h"

#include "app/core/clock.h"
#include "cloud/callable_error.h"
#include "cloud/functions/marine_directory_items.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace pelorin::cloud {

namespace {

// The order matters: save binds these six texts as ?2 to ?7.
constexpr std::array<MarineTextMember, 6> kAdvertTexts{{
    {"title", "title", 160},
    {"description", "description", 2000},
    {"category", "category", 60},
    {"region", "region", 120},
    {"phone", "phone", 60},
    {"website", "website", 500},
}};
// These four stand apart from the table above because save binds them after it, and the image
// address and the two dates get checks of their own.
constexpr MarineTextMember kAdvertImageUrl{"imageUrl", "image_url", 1000};
constexpr MarineTextMember kAdvertDriveFileId{"driveFileId", "drive_file_id", 200};
constexpr MarineTextMember kAdvertStartsAt{"startsAt", "starts_at", 10};
constexpr MarineTextMember kAdvertEndsAt{"endsAt", "ends_at", 10};

struct AdvertFlag {
    const char* key;
    const char* column;
    bool fallback;
};
// Also in binding order, ?13 to ?16 in save. Only active falls back to true.
constexpr std::array<AdvertFlag, 4> kAdvertFlags{{
    {"inServices", "in_services", false},
    {"inCommunity", "in_community", false},
    {"featured", "featured", false},
    {"active", "active", true},
}};

const QString kBannerFolder = QStringLiteral("/marine-banners/");

// "" or a real day as YYYY-MM-DD.
QString advertDate(const Json& item, const MarineTextMember& member)
{
    const QString text = marineText(item, member);
    // The parser turns down days such as 2024-02-30. The exact length keeps the stored texts in
    // one fixed form, on which the text comparison in list depends.
    if (!text.isEmpty() && (text.size() != 10 || !QDate::fromString(text, Qt::ISODate).isValid()))
        throw CallableError(CallableStatus::InvalidArgument,
                            std::string("item.") + member.key + " must be a date as YYYY-MM-DD.");
    return text;
}

qint64 advertPriority(const Json& item)
{
    const auto it = item.find("priority");
    if (it == item.end() || it->is_null())
        return 0;
    // Large unsigned values are cut to 100 before the cast: 18446744073709551615 cast directly
    // would become -1 and end as 0, but this way it ends as 100. A negative number such as -5
    // becomes 0, and 3.0 is refused because it is not stored as an integer.
    if (it->is_number_integer())
        return std::clamp<qint64>(
            it->is_number_unsigned() ? qint64(std::min<quint64>(it->get<quint64>(), 100)) : it->get<qint64>(), 0, 100);
    throw CallableError(CallableStatus::InvalidArgument, "item.priority must be a whole number.");
}

// Strict Base64: the standard alphabet with its padding, nothing else.
std::optional<QByteArray> advertBannerBytes(const Json& data)
{
    const auto it = data.find("bytes");
    if (it == data.end() || !it->is_string())
        return std::nullopt;
    const std::string& encoded = it->get_ref<const std::string&>();
    // Bounds the text before anything is decoded. For 1048576 bytes this allows 349526 groups of
    // four, 1398104 characters, which can decode to as many as 1048578 bytes; uploadBanner
    // therefore checks the decoded size again.
    if (encoded.empty() || encoded.size() % 4 != 0
        || encoded.size() > size_t(MarineAdvertisementsFunctions::kMaxBannerBytes / 3 + 1) * 4)
        return std::nullopt;
    // fromRawData wraps the JSON text without copying it, which works because data outlives the
    // decoding. The option makes a wrong character fail the decoding instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromRawData(encoded.data(), qsizetype(encoded.size())), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

MarineAdvertisementsFunctions::MarineAdvertisementsFunctions(CloudStore& store, QString project)
    : m_store(store), m_bucket(project + QStringLiteral(".appspot.com"))
{
}

void MarineAdvertisementsFunctions::registerIn(FunctionRegistry& functions)
{
    // The handler keeps a pointer to this object, so the object must outlive the registry's use of
    // it; the same holds for the banner mount.
    functions.add("marineAdvertisements", [this](const CallContext& call) { return dispatch(call); });
}

void MarineAdvertisementsFunctions::mountBannersOn(HostRegistry& hosts)
{
    hosts.mount(bannerHost, [this](const HostRequest& request, httplib::Response& response) {
        return serveBanner(request, response);
    });
}

Json MarineAdvertisementsFunctions::dispatch(const CallContext& call)
{
    const VerifiedCaller& caller = call.requireCaller();
    const std::string op = marineOperation(call.data);
    if (op == "list")
        return list(caller);
    // An unknown operation is refused before the administrator check, so a misspelt name is
    // reported as such to everybody.
    if (op != "save" && op != "delete" && op != "uploadBanner")
        throw CallableError(CallableStatus::InvalidArgument, "Unknown advertisement operation.");
    // Everything below changes stored data and relies on this line; save, remove and uploadBanner
    // do not check the caller themselves.
    requireMarineAdministrator(caller);
    if (op == "save")
        return save(call.data);
    if (op == "delete")
        return remove(call.data);
    return uploadBanner(call.data);
}

Json MarineAdvertisementsFunctions::list(const VerifiedCaller& caller)
{
    const bool everything = caller.hasTrueClaim("pelorinAdmin");
    const QString today = Clock::instance().nowUtc().date().toString(Qt::ISODate);
    // Dates are compared as text, which works because YYYY-MM-DD sorts by day. Both end days
    // count: an advertisement ending 2024-05-31 still shows on that day, in UTC. For an
    // administrator ?1 is true, so inactive and expired ones are returned too. Equal priorities
    // come oldest first.
    const Rows rows = m_store.withDatabase([&](Database& db) {
        return db.query(QStringLiteral("SELECT * FROM marine_advertisements"
                                       " WHERE ?1 OR (active = 1 AND (starts_at = '' OR starts_at <= ?2)"
                                       "  AND (ends_at = '' OR ends_at >= ?2))"
                                       " ORDER BY priority DESC, created_ms, rowid"),
                        {everything, today});
    });
    Json items = Json::array();
    for (const Row& row : rows) {
        Json item{{"id", row.value(QStringLiteral("id")).toText().toStdString()}};
        for (const MarineTextMember& member : kAdvertTexts)
            item[member.key] = row.value(QLatin1String(member.column)).toText().toStdString();
        for (const MarineTextMember& member : {kAdvertImageUrl, kAdvertDriveFileId, kAdvertStartsAt, kAdvertEndsAt})
            item[member.key] = row.value(QLatin1String(member.column)).toText().toStdString();
        item["priority"] = row.value(QStringLiteral("priority")).toInt();
        for (const AdvertFlag& flag : kAdvertFlags)
            item[flag.key] = row.value(QLatin1String(flag.column)).toInt() == 1;
        items.push_back(std::move(item));
    }
    return Json{{"items", std::move(items)}};
}

Json MarineAdvertisementsFunctions::save(const Json& data)
{
    const Json& item = marineItem(data);
    // An id in the item means a change of that advertisement; none means a new one.
    const std::optional<QString> given = marineItemId(item);
    const QString id = given.value_or(newMarineItemId());
    // The order of this list is the parameter numbering of both statements: ?1 the id, ?2 to ?7
    // the texts, ?8 to ?11 image, file id and dates, ?12 the priority, ?13 to ?16 the flags, ?17
    // the time. A new field has to be added here and in both statements.
    std::vector<SqlValue> values{id};
    for (const MarineTextMember& member : kAdvertTexts)
        values.emplace_back(marineText(item, member));
    const QString imageUrl = marineText(item, kAdvertImageUrl);
    if (!imageUrl.isEmpty() && !imageUrl.startsWith(QLatin1String("https://")))
        throw CallableError(CallableStatus::InvalidArgument, "item.imageUrl must be an https address.");
    values.emplace_back(imageUrl);
    values.emplace_back(marineText(item, kAdvertDriveFileId));
    values.emplace_back(advertDate(item, kAdvertStartsAt));
    values.emplace_back(advertDate(item, kAdvertEndsAt));
    values.emplace_back(advertPriority(item));
    for (const AdvertFlag& flag : kAdvertFlags)
        values.emplace_back(marineFlag(item, flag.key, flag.fallback));
    values.emplace_back(Clock::instance().nowUtc().toMSecsSinceEpoch());
    m_store.inTransaction([&](Database& db) {
        // An update replaces every listed column, so a priority left out of the item is stored as
        // 0. It leaves created_ms alone, which keeps the advertisement's place among those of
        // equal priority.
        if (given) {
            db.execute(QStringLiteral(
                           "UPDATE marine_advertisements SET title = ?2, description = ?3, category = ?4, region = ?5,"
                           " phone = ?6, website = ?7, image_url = ?8, drive_file_id = ?9, starts_at = ?10,"
                           " ends_at = ?11, priority = ?12, in_services = ?13, in_community = ?14, featured = ?15,"
                           " active = ?16, updated_ms = ?17 WHERE id = ?1"),
                       values);
            // SQLite counts a matched row as changed even when its values stay the same, so 0
            // means that no row has this id.
            if (db.changes() == 0)
                throw CallableError(CallableStatus::NotFound, "No advertisement has this id.");
        } else {
            db.execute(QStringLiteral(
                           "INSERT INTO marine_advertisements (id, title, description, category, region, phone,"
                           " website, image_url, drive_file_id, starts_at, ends_at, priority, in_services,"
                           " in_community, featured, active, created_ms, updated_ms)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?17)"),
                       values);
        }
    });
    return Json{{"id", id.toStdString()}};
}

Json MarineAdvertisementsFunctions::remove(const Json& data)
{
    const QString id = marineRequiredId(data);
    // One statement needs no transaction of its own, and the throw comes only when nothing was
    // deleted.
    m_store.withDatabase([&](Database& db) {
        db.execute(QStringLiteral("DELETE FROM marine_advertisements WHERE id = ?"), {id});
        if (db.changes() == 0)
            throw CallableError(CallableStatus::NotFound, "No advertisement has this id.");
    });
    return Json::object();
}

Json MarineAdvertisementsFunctions::uploadBanner(const Json& data)
{
    const std::optional<QByteArray> bytes = advertBannerBytes(data);
    if (!bytes)
        throw CallableError(CallableStatus::InvalidArgument, "bytes must be Base64 of at most 1048576 bytes.");
    // Needed beside the length check on the encoded text, which can let through up to two bytes
    // too many.
    if (bytes->size() > kMaxBannerBytes)
        throw CallableError(CallableStatus::InvalidArgument, "A banner may hold at most 1048576 bytes.");
    // Compares only the three bytes a JPEG file begins with; the picture is not decoded.
    if (!bytes->startsWith("\xFF\xD8\xFF"))
        throw CallableError(CallableStatus::InvalidArgument, "A banner must be a JPEG picture.");
    const QString id = newMarineItemId();
    m_store.withDatabase([&](Database& db) {
        db.execute(QStringLiteral("INSERT INTO marine_banners (id, bytes, created_ms) VALUES (?, ?, ?)"),
                   {id, *bytes, Clock::instance().nowUtc().toMSecsSinceEpoch()});
    });
    // The folder brings its own slashes, so %2, %3 and %4 join into bucket/marine-banners/id.jpg.
    // All values go in with one call, so a percent sign in one of them is not taken for a
    // placeholder.
    const QString url
        = QStringLiteral("https://%1/%2%3%4.jpg").arg(QLatin1String(bannerHost), m_bucket, kBannerFolder, id);
    return Json{{"imageUrl", url.toStdString()}, {"driveFileId", id.toStdString()}};
}

bool MarineAdvertisementsFunctions::serveBanner(const HostRequest& request, httplib::Response& response)
{
    // An id must be 32 lowercase hex digits to be found here, so newMarineItemId has to keep
    // producing that form for banners to be served.
    static const QRegularExpression name(QStringLiteral("^([0-9a-f]{32})\\.jpg$"));
    const QString prefix = QLatin1Char('/') + m_bucket + kBannerFolder;
    const QString path = QString::fromStdString(request.path);
    // Each return of false comes before the response is touched, leaving it as it was received.
    if (request.http.method != "GET" || !path.startsWith(prefix))
        return false;
    const QRegularExpressionMatch match = name.match(path.mid(prefix.size()));
    if (!match.hasMatch())
        return false;
    const SqlValue bytes = m_store.withDatabase([&](Database& db) {
        return db.scalar(QStringLiteral("SELECT bytes FROM marine_banners WHERE id = ?"), {match.captured(1)});
    });
    // An id without a row gives null and is answered like a path that does not fit.
    if (bytes.isNull())
        return false;
    const QByteArray content = bytes.toBlob();
    response.status = 200;
    // set_content copies the bytes into the response, so content may go out of scope afterwards.
    response.set_content(content.constData(), size_t(content.size()), "image/jpeg");
    return true;
}

} // namespace pelorin::cloud
