/*
 * Answers the drive's HTTP requests for files, folders, uploads and account details from a
 * DriveFiles store, with access tokens judged by GoogleOAuthStore. serve() maps the path to a
 * route, checks the token and the field selection, gathers what the handlers share in a Call and
 * picks a handler by method. Handlers and helpers refuse by throwing DriveFailure, which serve()
 * turns into a JSON error, so checks belong before the store is changed. A listing is the
 * exception in timing: list() settles every argument first, then DriveListAnswer writes the body
 * piece by piece after the handler has returned.
 */
#include "cloud/standins/drive_standin.h"

#include "app/core/errors.h"
#include "cloud/id_token.h"
#include "cloud/json_nesting.h"
#include "cloud/request_json.h"
#include "cloud/standins/drive_query.h"
#include "cloud/standins/field_mask.h"
#include "cloud/standins/multipart_related.h"
#include "cloud/standins/vendor_http.h"
#include "cloud/request_limits.h"
#include "cloud/streamed_answer.h"
#include "cloud/upload_spool.h"

#include <QDateTime>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pelorin::cloud {

// What one request's handlers share. It lives on serve()'s stack and holds references, so nothing
// that runs after serve() returns, such as a streamed listing, may keep it or point into it;
// list() copies the root id for that reason.
struct DriveStandin::Call {
    const httplib::Request& http;
    // The request's body: an upload's in its spool, any other in http.
    const ByteSource& body;
    // Whose drive is served: its sub is the owner key passed to the store's calls.
    GoogleAccount account;
    // Looked up once for each request, so that the alias "root" and a create without a parent both
    // end at the same real id.
    QString rootId;
};

namespace {

// A refusal in the drive's own words; serve() turns it into the answer.
struct DriveFailure {
    // The HTTP status, also repeated in the error's body.
    int code;
    std::string message;
    std::string reason;
    // These two tell the client which parameter or header was at fault; they stay empty when the
    // refusal concerns the body or the file's state.
    std::string location = {};
    std::string locationType = {};
};

// What a client gets when it names no fields. Members such as size, parents or modifiedTime are
// left out of the answer unless they are asked for.
constexpr const char* driveListDefaultFields = "kind,nextPageToken,incompleteSearch,files(kind,id,name,mimeType)";
constexpr const char* driveFileDefaultFields = "kind,id,name,mimeType";

// Being noreturn, it can stand as the last branch of a function that returns a value, or before a
// use of what was just checked, with no dummy return after it.
[[noreturn]] void failInvalidParameter(const char* parameter, const std::string& message = "Invalid Value")
{
    throw DriveFailure{400, message, "invalid", parameter, "parameter"};
}

// Takes the id as the client wrote it, before "root" is resolved, so the message names what was
// asked for.
[[noreturn]] void failNotFound(const QString& id)
{
    const std::string message = "File not found: " + vendor::echoed(id.toStdString()) + ".";
    throw DriveFailure{404, message, "notFound", "fileId", "parameter"};
}

// Builds the full resource; the field mask cuts it down later. Members without a value are left
// out rather than sent as null or empty: a file with no parent has no "parents" at all. An empty
// description is still sent, since the optional tells "empty" from "none".
Json driveFileJson(const DriveFile& file)
{
    Json json = Json::object();
    json["kind"] = "drive#file";
    json["id"] = file.id.toStdString();
    json["name"] = file.name.toStdString();
    json["mimeType"] = file.mimeType.toStdString();
    if (!file.parent.isEmpty())
        json["parents"] = Json::array({file.parent.toStdString()});
    if (!file.appProperties.empty())
        json["appProperties"] = file.appProperties;
    if (!file.properties.empty())
        json["properties"] = file.properties;
    if (file.description)
        json["description"] = file.description->toStdString();
    json["trashed"] = file.trashed;
    // Version and size go out as decimal strings, because many JSON readers hold numbers as
    // doubles and lose digits above 2^53.
    json["version"] = std::to_string(file.version);
    json["createdTime"] = vendor::rfc3339Millis(file.createdMs);
    json["modifiedTime"] = vendor::rfc3339Millis(file.modifiedMs);
    // Folders have no content, hence neither a size nor a checksum.
    if (!file.isFolder()) {
        json["size"] = std::to_string(file.size);
        json["md5Checksum"] = file.md5.toStdString();
    }
    return json;
}

// Maps each name to a null schema, meaning that nothing is described beneath that member. The
// list's "files" is the one entry here with a schema of its own, so names inside files(...) can be
// checked as well.
std::map<std::string, const FieldSchema*> fieldsWithoutSchema(std::initializer_list<const char*> names)
{
    std::map<std::string, const FieldSchema*> members;
    for (const char* name : names)
        members.emplace(name, nullptr);
    return members;
}

// The members of the drive's resources, set here or not: the vendor accepts a selection of any
// of them and refuses any other name.
const FieldSchema& driveFileSchema()
{
    // Built on first use and kept for the life of the program, which is what lets
    // driveListSchema() store its address.
    static const FieldSchema schema{fieldsWithoutSchema({"kind",
                                                         "driveId",
                                                         "fileExtension",
                                                         "copyRequiresWriterPermission",
                                                         "md5Checksum",
                                                         "contentHints",
                                                         "writersCanShare",
                                                         "viewedByMe",
                                                         "mimeType",
                                                         "exportLinks",
                                                         "parents",
                                                         "thumbnailLink",
                                                         "iconLink",
                                                         "shared",
                                                         "lastModifyingUser",
                                                         "owners",
                                                         "headRevisionId",
                                                         "sharingUser",
                                                         "webViewLink",
                                                         "webContentLink",
                                                         "size",
                                                         "viewersCanCopyContent",
                                                         "permissions",
                                                         "hasThumbnail",
                                                         "spaces",
                                                         "folderColorRgb",
                                                         "id",
                                                         "name",
                                                         "description",
                                                         "starred",
                                                         "trashed",
                                                         "explicitlyTrashed",
                                                         "createdTime",
                                                         "modifiedTime",
                                                         "modifiedByMeTime",
                                                         "viewedByMeTime",
                                                         "sharedWithMeTime",
                                                         "quotaBytesUsed",
                                                         "version",
                                                         "originalFilename",
                                                         "ownedByMe",
                                                         "fullFileExtension",
                                                         "properties",
                                                         "appProperties",
                                                         "isAppAuthorized",
                                                         "teamDriveId",
                                                         "capabilities",
                                                         "hasAugmentedPermissions",
                                                         "trashingUser",
                                                         "thumbnailVersion",
                                                         "trashedTime",
                                                         "modifiedByMe",
                                                         "permissionIds",
                                                         "imageMediaMetadata",
                                                         "videoMediaMetadata",
                                                         "shortcutDetails",
                                                         "contentRestrictions",
                                                         "resourceKey",
                                                         "linkShareMetadata",
                                                         "labelInfo",
                                                         "sha1Checksum",
                                                         "sha256Checksum",
                                                         "downloadRestrictions",
                                                         "inheritedPermissionsDisabled"})};
    return schema;
}

const FieldSchema& driveListSchema()
{
    static const FieldSchema schema{
        {{"kind", nullptr}, {"nextPageToken", nullptr}, {"incompleteSearch", nullptr}, {"files", &driveFileSchema()}}};
    return schema;
}

const FieldSchema& driveAboutSchema()
{
    static const FieldSchema schema{
        fieldsWithoutSchema({"kind", "user", "storageQuota", "driveThemes", "canCreateDrives", "importFormats",
                             "exportFormats", "appInstalled", "folderColorPalette", "maxImportSizes", "maxUploadSize",
                             "teamDriveThemes", "canCreateTeamDrives"})};
    return schema;
}

[[noreturn]] void failFieldSelection(const std::string& selection)
{
    throw DriveFailure{400, "Invalid field selection " + vendor::echoed(selection), "invalidParameter", "fields",
                       "parameter"};
}

// Refuses in two steps: text that isn't a mask is echoed whole, while a well-formed mask with an
// unknown name is refused with that name alone. serve() calls it just for the refusal; the
// handlers call it again for the mask.
FieldMask fieldSelection(const std::string& text, const FieldSchema& schema)
{
    const auto mask = FieldMask::parse(text);
    if (!mask)
        failFieldSelection(text);
    if (const auto unknown = mask->unknownField(schema))
        failFieldSelection(*unknown);
    return *mask;
}

Json selectFields(const httplib::Request& http, const Json& resource, const char* defaultFields,
                  const FieldSchema& schema)
{
    // A missing parameter reads as an empty string, so "fields=" and no fields at all both fall
    // back to the default, which then passes through the same check.
    const std::string requested = http.get_param_value("fields");
    return fieldSelection(requested.empty() ? std::string(defaultFields) : requested, schema).apply(resource);
}

// Sorting of a list: the keys of orderBy, then the order of changes or of creation.
struct DriveSortKey {
    enum class Field { Created, Modified, Name, Folder } field;
    bool descending = false;
};

// Turns "folder,modifiedTime desc" into two keys: Folder ascending, then Modified descending. An
// empty text gives no keys, which the listing takes as plain creation order.
std::vector<DriveSortKey> parseDriveOrder(const std::string& text)
{
    std::vector<DriveSortKey> keys;
    if (text.empty())
        return keys;
    for (const QString& item : QString::fromStdString(text).split(QLatin1Char(','))) {
        // simplified() folds runs of blanks, so "name   desc" still splits into two words. An
        // empty item, as after the comma in "name,", yields one empty word and is refused below as
        // an unknown key.
        const QStringList words = item.simplified().split(QLatin1Char(' '));
        if (words.isEmpty() || words.size() > 2
            || (words.size() == 2 && words[1] != QLatin1String("desc") && words[1] != QLatin1String("asc")))
            failInvalidParameter("orderBy");
        DriveSortKey key{DriveSortKey::Field::Created, words.size() == 2 && words[1] == QLatin1String("desc")};
        if (words[0] == QLatin1String("createdTime"))
            key.field = DriveSortKey::Field::Created;
        else if (words[0] == QLatin1String("modifiedTime"))
            key.field = DriveSortKey::Field::Modified;
        else if (words[0] == QLatin1String("name") || words[0] == QLatin1String("name_natural"))
            key.field = DriveSortKey::Field::Name;
        else if (words[0] == QLatin1String("folder"))
            key.field = DriveSortKey::Field::Folder;
        else
            failInvalidParameter("orderBy");
        keys.push_back(key);
    }
    return keys;
}

// Negative when a comes before b. The first key that tells them apart decides, and descending
// flips only that key. Ties end at stored counters rather than at equality, because page offsets
// fit together across requests only if equal files fall in the same order each time.
int compareDriveFiles(const DriveFile& a, const DriveFile& b, const std::vector<DriveSortKey>& keys)
{
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    for (const DriveSortKey& key : keys) {
        int order = 0;
        switch (key.field) {
        case DriveSortKey::Field::Created:
            order = sign(a.createdMs, b.createdMs);
            break;
        case DriveSortKey::Field::Modified:
            order = sign(a.modifiedMs, b.modifiedMs);
            break;
        case DriveSortKey::Field::Name:
            order = a.name.compare(b.name, Qt::CaseInsensitive);
            break;
        case DriveSortKey::Field::Folder:
            // Negated because false sorts before true: a folder against a file compares false with
            // true and gives -1, so folders come first when ascending.
            order = sign(!a.isFolder(), !b.isFolder());
            break;
        }
        if (order != 0)
            return key.descending ? -order : order;
    }
    // Files changed in the same millisecond keep the order of their changes.
    if (!keys.empty() && keys.front().field == DriveSortKey::Field::Modified) {
        const int order = sign(a.changeSeq, b.changeSeq);
        return keys.front().descending ? -order : order;
    }
    // Creation order breaks the remaining ties and isn't reversed by a descending key.
    return sign(a.sequence, b.sequence);
}

// Page tokens carry where the next page starts and which listing they belong to. No listing
// reaches the largest offset, which keeps a made-up token's sums in range.
constexpr qint64 driveLargestOffset = 1000000000;

// The token is base64url of a small JSON object, with "o" the number of matches to skip and "l"
// the listing's hash. For instance, the second page of a listing in pages of 100 has "o" at 100.
std::string drivePageToken(qint64 offset, const std::string& listing)
{
    return id_token::encodeBase64Url(QByteArray::fromStdString(Json{{"o", offset}, {"l", listing}}.dump()))
        .toStdString();
}

// The reverse of drivePageToken(), for text that comes from the client. The listing must equal the
// hash of the present q and orderBy, since an offset counted in one order means nothing in
// another. The page size isn't part of it, so a client may change that between pages.
qint64 drivePageOffset(const std::string& token, const std::string& listing)
{
    const auto bytes = id_token::decodeBase64Url(token);
    // With exceptions turned off, malformed JSON gives a discarded value; that fails is_object()
    // just as the null for undecodable base64 does. The tests below run in order, so "o" is read
    // as a number only once it is known to be an integer.
    const Json decoded = bytes ? Json::parse(bytes->toStdString(), nullptr, false) : Json();
    if (!decoded.is_object() || !decoded.contains("o") || !decoded["o"].is_number_integer()
        || decoded.value("l", std::string()) != listing || decoded["o"].get<qint64>() < 0
        || decoded["o"].get<qint64>() > driveLargestOffset)
        failInvalidParameter("pageToken");
    return decoded["o"].get<qint64>();
}

qint64 driveTime(const Json& value)
{
    // A value that isn't text takes the path of an unreadable date: both end as an invalid
    // QDateTime and the same refusal.
    const QDateTime time = value.is_string()
        ? QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs)
        : QDateTime();
    if (!time.isValid())
        throw DriveFailure{400, "Invalid value for modifiedTime", "invalid"};
    return time.toMSecsSinceEpoch();
}

// Applies appProperties or properties: texts are set, null removes a key.
void applyDriveProperties(Json& target, const Json& changes)
{
    if (!changes.is_object())
        throw DriveFailure{400, "Invalid value for properties", "invalid"};
    // Merges into target: keys that aren't named keep their values. A refusal midway leaves target
    // half changed, which does no harm because callers pass a member of their own DriveFile copy,
    // and that copy is stored only after every check has passed.
    for (const auto& [key, value] : changes.items()) {
        if (key.empty() || !(value.is_string() || value.is_null()))
            throw DriveFailure{400, "Invalid property: " + vendor::echoed(key), "invalid"};
        // Nulls must leave the loop here, because the size check below reads the value as text.
        // Erasing a key that isn't there does nothing.
        if (value.is_null()) {
            target.erase(key);
            continue;
        }
        // Both sizes are in bytes, not characters: a key of 3 bytes leaves room for a value of
        // 121, and one of 122 is refused.
        if (key.size() + value.get<std::string>().size() > 124)
            throw DriveFailure{
                400,
                "The size of the property, computed as the sum of the UTF-8 encoded key and value, must not exceed 124 bytes.",
                "invalidProperty"};
        target[key] = value;
    }
}

// Bounds of a file's metadata beside the drive's byte quota, which counts it: the vendor's 30
// properties of each visibility (each of at most 124 bytes, checked as they are set); a media
// type of at most 255 bytes (a type and a subtype of 127 characters each, RFC 6838); and a
// description of at most 32 KiB, a bound of our own (the vendor states none), far above what
// anyone writes by hand and what Pelorin writes, which is none.
constexpr size_t driveMaxPropertiesEach = 30;
constexpr size_t driveMaxMediaTypeBytes = 255;
constexpr qsizetype driveMaxDescriptionBytes = 32 * 1024;

// Checks the file as it would be stored, not the request, so it must run after
// applyDriveMetadata(). With 30 properties stored, a change that adds one and removes another
// passes, whatever their order; one that only adds makes 31 and is refused.
void requireDriveMetadataBounds(const DriveFile& file)
{
    if (file.mimeType.toUtf8().size() > qsizetype(driveMaxMediaTypeBytes))
        throw DriveFailure{400, "Invalid value for mimeType", "invalid"};
    if (file.description && file.description->toUtf8().size() > driveMaxDescriptionBytes)
        throw DriveFailure{400, "The description of a file may hold at most 32768 bytes.", "invalid"};
    if (file.appProperties.size() > driveMaxPropertiesEach || file.properties.size() > driveMaxPropertiesEach)
        throw DriveFailure{400, "A file may have at most 30 appProperties and 30 properties.", "invalidProperty"};
}

// What a create or update sends beside the content. Parents are returned for creates; an
// update moves files with addParents and removeParents only.
Json applyDriveMetadata(DriveFile& file, const Json& metadata, bool creating, bool& modifiedGiven)
{
    // Stays empty when the metadata names no parents, which create() reads as "put it in the root
    // folder". Whether the ids exist is checked there, not here.
    Json parents = Json::array();
    // Each member is written to file as it comes, so a throw can leave file partly changed;
    // callers must drop it then. modifiedGiven is only ever set to true, so the caller has to
    // start it at false.
    for (const auto& [name, value] : metadata.items()) {
        if (name == "name") {
            if (!value.is_string() || value.get<std::string>().size() > 32767)
                throw DriveFailure{400, "Invalid value for name", "invalid"};
            file.name = QString::fromStdString(value.get<std::string>());
        } else if (name == "mimeType") {
            if (!value.is_string() || value.get<std::string>().empty())
                throw DriveFailure{400, "Invalid value for mimeType", "invalid"};
            const QString type = QString::fromStdString(value.get<std::string>());
            // Compares "would be a folder" with "is a folder". From text/plain to image/png both
            // are false and the change passes; from text/plain to the folder type they differ and
            // it is refused. A create skips the test, since its file has only a provisional type
            // so far.
            if (!creating && (type == QLatin1String(driveFolderType)) != file.isFolder())
                throw DriveFailure{403, "The mimeType of a folder cannot be changed, nor a file made a folder.",
                                   "fieldNotWritable"};
            file.mimeType = type;
        } else if (name == "parents") {
            if (!creating)
                throw DriveFailure{
                    403,
                    "The parents field is not directly writable in update requests. Use the addParents and removeParents parameters instead.",
                    "fieldNotWritable"};
            if (!value.is_array()
                || std::any_of(value.begin(), value.end(), [](const Json& id) { return !id.is_string(); }))
                throw DriveFailure{400, "Invalid value for parents", "invalid"};
            parents = value;
        } else if (name == "appProperties") {
            applyDriveProperties(file.appProperties, value);
        } else if (name == "properties") {
            applyDriveProperties(file.properties, value);
        } else if (name == "description") {
            if (!value.is_string() && !value.is_null())
                throw DriveFailure{400, "Invalid value for description", "invalid"};
            // Null clears the description; an empty text is kept as an empty description.
            file.description = value.is_null() ? std::nullopt
                                               : std::optional(QString::fromStdString(value.get<std::string>()));
        } else if (name == "trashed") {
            if (!value.is_boolean())
                throw DriveFailure{400, "Invalid value for trashed", "invalid"};
            file.trashed = value.get<bool>();
        } else if (name == "modifiedTime") {
            file.modifiedMs = driveTime(value);
            // Tells update() not to overwrite this time with the present one.
            modifiedGiven = true;
        } else if (name == "kind") {
            // The resource's own kind may travel along.
        } else if (name == "id" || name == "version" || name == "size" || name == "md5Checksum" || name == "createdTime"
                   || name == "explicitlyTrashed" || name == "owners") {
            // These members are set by the store or derived from the content, so a client that
            // sends back a whole resource it has read must first drop them.
            throw DriveFailure{403, "The resource body includes fields which are not directly writable.",
                               "fieldNotWritable"};
        } else {
            throw DriveFailure{400, "Invalid JSON payload received. Unknown name \"" + vendor::echoed(name) + "\"",
                               "invalid"};
        }
    }
    return parents;
}

// One request's body, taken apart. An unset content means that none was sent, which differs from
// content of zero bytes: a media upload with an empty body still sets it.
struct DriveUpload {
    // Starts as an empty object, so a media upload, which carries no metadata, passes through
    // applyDriveMetadata() without changing a thing.
    Json metadata = Json::object();
    std::optional<DriveBytes> content;
    std::string contentType;
};

// A multipart upload's metadata is JSON as a metadata request's body is, and capped the same.
constexpr qint64 driveMetadataPartBytes = qint64(otherRouteMaxBodyBytes);

Json driveMetadataFrom(std::string_view text)
{
    // A blank body counts as no metadata, not as malformed JSON, so a bare POST creates a file
    // with the default name and type.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return Json::object();
    // Depth and member count are checked on the raw text before parsing, so that a small body
    // can't make the parser recurse deeply or build a huge tree.
    if (!jsonNestingWithin(text))
        throw DriveFailure{400, "Invalid JSON payload received. Nesting too deep.", "parseError"};
    if (!jsonShapeWithin(text))
        throw DriveFailure{400, "Invalid JSON payload received. Too many members or values.", "parseError"};
    Json metadata = parseRequestJson(text);
    // Valid JSON of another kind, such as an array or a number, is refused here, since the caller
    // walks the members of an object.
    if (!metadata.is_object())
        throw DriveFailure{400, "Parse Error", "parseError"};
    return metadata;
}

// Drops parameters and case: "Text/Plain; charset=utf-8" becomes "text/plain". A missing header
// gives the general binary type, so an upload's content type is never empty.
std::string driveMediaType(const std::string& header)
{
    const std::string type = QByteArray::fromStdString(header).split(';').first().trimmed().toLower().toStdString();
    return type.empty() ? "application/octet-stream" : type;
}

// The content of a part of the body, read a piece at a time as the store takes it.
DriveBytes drivePartBytes(const ByteSource& body, const MultipartPart& part)
{
    qint64 size = part.length;
    // Base64 is decoded twice: once to know the size and that it is sound, then into the store.
    if (part.base64) {
        size = 0;
        // This first pass only counts, and it fails on unsound base64 before the store has been
        // handed anything.
        if (!eachMultipartPiece(part, body, [&size](const char*, qint64 length) {
                size += length;
                return true;
            }))
            throw DriveFailure{400, "Malformed multipart body.", "badContent"};
    }
    // The part is copied into the reader but body is held by reference, so the store must take the
    // bytes while the request's ByteSource is alive. That holds for the create and update calls
    // made from serve().
    return DriveBytes(size, [&body, part](const auto& each) { return eachMultipartPiece(part, body, each); });
}

// Reads the three forms of a request: metadata alone, content alone (media), or both (multipart).
// Metadata alone comes from http.body; the upload forms go through body, which may be a spool.
DriveUpload readDriveUpload(const httplib::Request& http, const ByteSource& body, bool upload)
{
    DriveUpload result;
    if (!upload) {
        result.metadata = driveMetadataFrom(http.body);
        return result;
    }
    const std::string uploadType = http.get_param_value("uploadType");
    // The content stays where the body is until the store copies it.
    if (uploadType == "media") {
        // The whole body is treated as a single part: from offset 0, over its full length, not in
        // base64.
        result.content = drivePartBytes(body, MultipartPart{{}, 0, body.size, false});
        result.contentType = driveMediaType(http.get_header_value("Content-Type"));
        return result;
    }
    if (uploadType == "multipart") {
        const auto parts = parseMultipartRelated(http.get_header_value("Content-Type"), body);
        // Exactly two parts are expected and their order carries the meaning: the metadata first,
        // then the content.
        if (!parts || parts->size() != 2)
            throw DriveFailure{400, "Malformed multipart body.", "badContent"};
        // Checked before the part is gathered into a string, because unlike the content it is held
        // in memory whole.
        if (parts->at(0).length > driveMetadataPartBytes)
            throw DriveFailure{400, "The metadata part is too large.", "badContent"};
        std::string metadata;
        if (!eachMultipartPiece(parts->at(0), body, [&metadata](const char* data, qint64 length) {
                metadata.append(data, size_t(length));
                return true;
            }))
            throw DriveFailure{400, "Malformed multipart body.", "badContent"};
        result.metadata = driveMetadataFrom(metadata);
        result.content = drivePartBytes(body, parts->at(1));
        result.contentType = driveMediaType(parts->at(1).contentType);
        return result;
    }
    // Also reached when uploadType is missing, which reads as an empty string.
    failInvalidParameter("uploadType", "Unsupported upload type: " + vendor::echoed(uploadType));
}

// Splits "a, b,,c" into a, b and c: empty items are skipped and blanks around an id are trimmed. A
// missing parameter gives an empty list, so the loops in update() do nothing.
QStringList driveIdList(const std::string& text)
{
    QStringList ids;
    for (const QString& id : QString::fromStdString(text).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.append(id.trimmed());
    return ids;
}

// A page of a file listing, written out a file at a time as the owner's files are read from a
// snapshot: in creation order as they come, skipping the offset's matches; in another order the
// page's files are chosen first from the lightest form of every match (at most offset + page
// + 1 of them kept at once). The members are those the selection names, with "nextPageToken"
// after the files; each file is read whole only when it is written.
struct DriveListAnswer {
    std::unique_ptr<DriveFileRows> rows;
    std::optional<DriveQuery> query;
    // A copy, since the request's Call is gone by the time most of the listing is written.
    QString rootId;
    std::vector<DriveSortKey> order;
    // Counted in matches, not in rows: files the query rejects don't use it up.
    qint64 offset = 0;
    qint64 pageSize = 0;
    std::string listing;
    // Selects everything until list() puts the request's own selection here.
    FieldMask mask = *FieldMask::parse("*");

    std::vector<QString> chosen; // an ordered listing's page, in its order
    bool moreChosen = false; // whether a file follows the chosen
    size_t nextChosen = 0;
    qint64 matched = 0; // matches seen so far, in creation order
    // Matches that belong to this page so far; next() compares it with pageSize.
    qint64 written = 0;
    // These flags carry the state of the JSON text between calls of next(): whether '{' is out,
    // whether the files array is open, and whether a comma is due before the next member.
    bool started = false;
    bool filesOpen = false;
    bool anyMember = false;

    bool matches(const DriveFile& file) const { return !query || query->matches(file, rootId); }

    // Picks the page with a bounded heap, so memory grows with the page's position and not with
    // the size of the drive. It reads all the rows, so query, rootId, order, offset and pageSize
    // must be set before the call.
    void selectOrderedPage()
    {
        // The one extra file only shows whether another page follows. With offset 2 and pageSize
        // 2, five are kept: indexes 2 and 3 make the page, and a fifth file means there is more.
        const size_t kept = size_t(offset + pageSize + 1);
        const auto before = [this](const DriveFile& a, const DriveFile& b) {
            return compareDriveFiles(a, b, order) < 0;
        };
        const bool byName = std::any_of(order.begin(), order.end(),
                                        [](const DriveSortKey& key) { return key.field == DriveSortKey::Field::Name; });
        std::vector<DriveFile> heap;
        while (rows->next()) {
            DriveFile file = rows->file();
            // Has to come before the clearing below, as the query may test the name and the
            // properties.
            if (!matches(file))
                continue;
            // Only what the order reads is kept.
            file.appProperties = Json::object();
            file.properties = Json::object();
            file.md5.clear();
            if (!byName)
                file.name.clear();
            heap.push_back(std::move(file));
            // The heap's front is the file that sorts last, so once there is one too many,
            // pop_heap moves just that file to the back for removal.
            std::push_heap(heap.begin(), heap.end(), before);
            if (heap.size() > kept) {
                std::pop_heap(heap.begin(), heap.end(), before);
                heap.pop_back();
            }
        }
        std::sort_heap(heap.begin(), heap.end(), before);
        for (size_t i = size_t(offset); i < heap.size() && i < size_t(offset + pageSize); ++i)
            chosen.push_back(heap[i].id);
        // Compares what was kept, not the number of matches: with offset 2 and pageSize 2, four
        // matches give 4 > 4, so no further page; five or more leave 5 in the heap and give true.
        moreChosen = qint64(heap.size()) > offset + pageSize;
    }

    // Learns whether the selection names this member by masking an object that holds it alone. The
    // exchange writes a comma before every member but the first, whichever that turns out to be.
    void member(std::string& out, const char* name, const Json& value)
    {
        if (!mask.apply(Json{{name, value}}).contains(name))
            return;
        out += std::exchange(anyMember, true) ? "," : "";
        out += Json(name).dump() + ":" + value.dump();
    }

    void writeFile(std::string& out, const QString& id)
    {
        const std::optional<DriveFile> file = rows->find(id);
        if (!file)
            throw std::logic_error("a listed file is gone from its snapshot");
        // The file is wrapped in a "files" array because the mask is written for the whole list,
        // as in files(id,name), and wouldn't fit a bare file.
        const Json selected = mask.apply(Json{{"files", Json::array({driveFileJson(*file)})}});
        // A selection without files, such as nextPageToken alone, writes nothing here, yet the
        // file still counts towards the page, so the token stays right.
        if (!selected.contains("files"))
            return;
        if (!std::exchange(filesOpen, true)) {
            out += std::exchange(anyMember, true) ? "," : "";
            out += "\"files\":[";
        } else {
            out += ',';
        }
        // Invalid UTF-8 is replaced rather than thrown on, because by now part of the answer may
        // have been sent and no error could take its place.
        out += selected["files"][0].dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    void finish(std::string& out, bool more)
    {
        // An open array only needs closing. When no file was written, an empty array is sent
        // instead, if files were selected at all.
        if (filesOpen)
            out += ']';
        else
            member(out, "files", Json::array());
        if (more)
            member(out, "nextPageToken", drivePageToken(offset + pageSize, listing));
        out += '}';
    }

    // Adds the next piece to out and returns whether more follows. The call that returns false is
    // the one that closes the object through finish(). A call may add nothing and still return
    // true, as for a row the query rejects.
    bool next(std::string& out)
    {
        if (!std::exchange(started, true)) {
            out += '{';
            member(out, "kind", "drive#fileList");
            member(out, "incompleteSearch", false);
        }
        // An ordered listing has already read its rows in selectOrderedPage(), so it walks the
        // chosen ids and must not touch rows->next() again.
        if (!order.empty()) {
            if (nextChosen < chosen.size()) {
                writeFile(out, chosen[nextChosen++]);
                return true;
            }
            finish(out, moreChosen);
            return false;
        }
        if (!rows->next()) {
            finish(out, false);
            return false;
        }
        const DriveFile file = rows->file();
        // The short circuit makes matched count only files that match. With offset 2, the first
        // two compare 0 < 2 and 1 < 2 and are skipped; the third compares 2 < 2 and is written.
        if (!matches(file) || matched++ < offset)
            return true;
        // The page ends on finding one match too many, not on writing the last one. With pageSize
        // 2 and exactly two matches the rows run out first, and no token to an empty page is
        // given.
        if (written == pageSize) {
            finish(out, true);
            return false;
        }
        ++written;
        writeFile(out, file.id);
        return true;
    }
};

void answerDriveFailure(httplib::Response& response, const DriveFailure& failure)
{
    vendor::answerJson(response, failure.code,
                       vendor::apiError(failure.code, failure.message, vendor::statusForHttp(failure.code),
                                        failure.reason, failure.location, failure.locationType));
    // HTTP asks for a challenge header with every 401; the other refusals go without.
    if (failure.code == 401)
        response.set_header("WWW-Authenticate",
                            "Bearer realm=\"https://accounts.google.com/\", error=\"invalid_token\"");
}

} // namespace

DriveStandin::DriveStandin(DriveFiles& files, GoogleOAuthStore& google) : m_files(files), m_google(google)
{
}

// Tells apart who is asking from what they may do: a missing or unaccepted token is a 401, while a
// good token without a drive scope is a 403. Either of the two scopes is enough.
OAuthGrant DriveStandin::grantFor(const httplib::Request& http) const
{
    const auto token = vendor::bearerToken(http);
    if (!token)
        throw DriveFailure{
            401,
            "Request is missing required authentication credential. Expected OAuth 2 access token, login cookie or "
            "other valid authentication credential.",
            "required", "Authorization", "header"};
    const auto grant = m_google.accessGrant(*token, vendor::nowMs());
    if (!grant)
        throw DriveFailure{
            401,
            "Request had invalid authentication credentials. Expected OAuth 2 access token, login cookie or other "
            "valid authentication credential.",
            "authError", "Authorization", "header"};
    if (!grant->hasScope(QStringLiteral("https://www.googleapis.com/auth/drive.file"))
        && !grant->hasScope(QStringLiteral("https://www.googleapis.com/auth/drive")))
        throw DriveFailure{403, "Request had insufficient authentication scopes.", "insufficientPermissions"};
    return *grant;
}

// Makes the token check alone, from the request's head, so it can run before a body has been taken
// in. True means the response already holds the refusal and the caller should stop; serve() makes
// the same check again for itself.
bool DriveStandin::refuseUnauthorized(const httplib::Request& http, httplib::Response& response) const
{
    try {
        grantFor(http);
        return false;
    } catch (const DriveFailure& failure) {
        answerDriveFailure(response, failure);
        return true;
    }
}

// Returns false, with the response untouched, only when the path is none of the drive's. A known
// path with a wrong method is still answered here, with a 405, and returns true.
bool DriveStandin::serve(const HostRequest& request, httplib::Response& response)
{
    enum class Route { List, File, About, Upload, UploadFile };
    const std::string& path = request.path;
    Route route;
    QString id;
    // Accepts exactly one non-empty segment after the prefix and stores it in id.
    // "/drive/v3/files/abc" gives abc, while "/drive/v3/files/" and "/drive/v3/files/abc/copy"
    // don't match.
    const auto fileUnder = [&](std::string_view prefix) {
        if (!path.starts_with(prefix) || path.size() == prefix.size()
            || path.find('/', prefix.size()) != std::string::npos)
            return false;
        id = QString::fromStdString(path.substr(prefix.size()));
        return true;
    };
    if (path == "/drive/v3/files")
        route = Route::List;
    else if (fileUnder("/drive/v3/files/"))
        route = Route::File;
    else if (path == "/drive/v3/about")
        route = Route::About;
    else if (path == "/upload/drive/v3/files")
        route = Route::Upload;
    else if (fileUnder("/upload/drive/v3/files/"))
        route = Route::UploadFile;
    else
        return false;

    try {
        // Comes first, so a request without a valid token learns neither whether a file exists nor
        // whether its method is allowed.
        const OAuthGrant grant = grantFor(request.http);
        const std::string& method = request.http.method;
        // A selection the vendor refuses is refused before anything is read or written.
        if (const std::string fields = request.http.get_param_value("fields"); !fields.empty()) {
            // Only a GET on the list route answers with a list. A POST there creates a file and
            // answers with that file, so its selection is checked against the file's members.
            // Without this early check a create would store the file and refuse the selection
            // afterwards.
            const bool listing = route == Route::List && method == "GET";
            fieldSelection(fields,
                           listing                     ? driveListSchema()
                               : route == Route::About ? driveAboutSchema()
                                                       : driveFileSchema());
        }
        // Kept in a named local because Call refers to it, and the store reads an upload's content
        // through it.
        const ByteSource body = request.upload ? request.upload->source() : byteSourceOf(request.http.body);
        const Call call{request.http, body, grant.account, m_files.root(grant.account.sub).id};

        if (route == Route::List && method == "GET")
            list(call, response);
        else if (route == Route::List && method == "POST")
            create(call, false, response);
        else if (route == Route::Upload && method == "POST")
            create(call, true, response);
        else if (route == Route::File && method == "GET")
            get(call, id, response);
        else if (route == Route::File && method == "PATCH")
            update(call, id, false, response);
        else if (route == Route::UploadFile && (method == "PATCH" || method == "PUT"))
            update(call, id, true, response);
        else if (route == Route::File && method == "DELETE")
            remove(call, id, response);
        else if (route == Route::About && method == "GET")
            about(call, response);
        else
            throw DriveFailure{405, "Method not allowed.", "httpMethodNotAllowed"};
    } catch (const DriveFailure& failure) {
        // Starts afresh, since a handler may have set a status or a body before it threw, as get()
        // does before it refuses a range.
        response = httplib::Response();
        answerDriveFailure(response, failure);
    } catch (const DriveStorageFull&) {
        response = httplib::Response();
        answerDriveFailure(
            response, DriveFailure{403, "The user's Drive storage quota has been exceeded.", "storageQuotaExceeded"});
    }
    return true;
}

// Resolves the alias "root" and looks the file up under the caller's own account. The copy it
// returns may be changed freely; nothing is kept until it is handed to the store.
DriveFile DriveStandin::existing(const Call& call, const QString& id)
{
    const QString resolved = id == QLatin1String("root") ? call.rootId : id;
    const auto file = m_files.find(call.account.sub, resolved);
    if (!file)
        failNotFound(id);
    return *file;
}

// Returns the folder's real id, so that "root" is never stored as a parent or compared with one.
QString DriveStandin::folderFor(const Call& call, const QString& id)
{
    const DriveFile folder = existing(call, id);
    if (!folder.isFolder())
        throw DriveFailure{400, "The specified parent is not a folder.", "invalidParent"};
    return folder.id;
}

void DriveStandin::list(const Call& call, httplib::Response& response)
{
    const httplib::Request& http = call.http;
    // An absent or empty spaces passes; any named space other than "drive" is refused.
    for (const QString& space :
         QString::fromStdString(http.get_param_value("spaces")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (space.trimmed() != QLatin1String("drive"))
            failInvalidParameter("spaces");
    }
    qint64 pageSize = 100;
    // Presence is tested rather than the text, so "pageSize=" is refused as not being a number
    // instead of falling back to 100.
    if (http.has_param("pageSize")) {
        bool ok = false;
        pageSize = QString::fromStdString(http.get_param_value("pageSize")).toLongLong(&ok);
        if (!ok || pageSize < 1 || pageSize > 1000)
            failInvalidParameter("pageSize", "Invalid value. Values must be within the range: [1, 1000]");
    }
    const std::string q = http.get_param_value("q");
    std::optional<DriveQuery> query;
    if (!q.empty()) {
        try {
            query = DriveQuery::parse(q);
        } catch (const ArgumentError&) {
            failInvalidParameter("q");
        }
    }
    const std::string orderBy = http.get_param_value("orderBy");
    // Ties page tokens to this search and order: the first 16 hex digits, or 64 bits, of a hash
    // over both texts. It covers the text as sent, so the same query with other spacing counts as
    // another listing.
    const std::string listing = vendor::sha256Hex(q + '\n' + orderBy).substr(0, 16);
    const std::string requested = http.get_param_value("fields");

    // Shared with the callback below, because the answer is written after this method returns.
    // Everything that can be refused is settled before answerStreamed(), since a DriveFailure
    // thrown while streaming would be outside serve()'s catch.
    auto answer = std::make_shared<DriveListAnswer>();
    answer->order = parseDriveOrder(orderBy);
    answer->offset = http.has_param("pageToken") ? drivePageOffset(http.get_param_value("pageToken"), listing) : 0;
    answer->pageSize = pageSize;
    answer->listing = listing;
    answer->query = std::move(query);
    answer->rootId = call.rootId;
    answer->mask = fieldSelection(requested.empty() ? std::string(driveListDefaultFields) : requested,
                                  driveListSchema());
    answer->rows = m_files.rows(call.account.sub);
    if (!answer->order.empty())
        answer->selectOrderedPage();
    answerStreamed(response, 200, "application/json; charset=UTF-8",
                   [answer](std::string& out) { return answer->next(out); });
}

void DriveStandin::get(const Call& call, const QString& id, httplib::Response& response)
{
    const DriveFile file = existing(call, id);
    if (call.http.get_param_value("alt") == "media") {
        if (file.isFolder())
            throw DriveFailure{403, "Only files with binary content can be downloaded.", "fileNotDownloadable", "alt",
                               "parameter"};
        // Sent from the store's file as it is read: a large file is never copied into memory.
        const std::shared_ptr<DriveContent> content = m_files.openContent(call.account.sub, file.id);
        response.status = 200;
        // Empty content is sent as an ordinary empty body, ahead of the range check: there is no
        // range to satisfy in zero bytes, and the answer stays a 200.
        if (!content || content->size() == 0) {
            response.set_content(std::string(), file.mimeType.toStdString());
            return;
        }
        // The listener sends the one range asked for, if any, as the vendor does; one that starts
        // past the end, or asks for no bytes of the end, is refused.
        if (!call.http.ranges.empty()) {
            const auto [first, last] = call.http.ranges.front();
            // A negative first stands for a range counted from the end. For a file of 100 bytes,
            // "bytes=99-" is served and "bytes=100-" is refused, as is "bytes=-0", which asks for
            // none of the last bytes.
            if (first >= content->size() || (first < 0 && last <= 0))
                throw DriveFailure{416, "Request range not satisfiable", "requestedRangeNotSatisfiable"};
            response.status = 206;
        }
        // The callback holds the content by shared_ptr, which keeps it open until sending ends.
        response.set_content_provider(size_t(content->size()), file.mimeType.toStdString(),
                                      [content](size_t offset, size_t length, httplib::DataSink& sink) {
            // Sends at most streamedPieceBytes a call; the server calls again from the new offset
            // until the length is reached. A failed read returns false, which ends the transfer
            // short instead of passing off wrong bytes as content.
            std::string piece(std::min(length, streamedPieceBytes), '\0');
            return content->read(qint64(offset), piece.data(), qint64(piece.size()))
                && sink.write(piece.data(), piece.size());
        });
        return;
    }
    vendor::answerJson(response, 200,
                       selectFields(call.http, driveFileJson(file), driveFileDefaultFields, driveFileSchema()));
}

void DriveStandin::create(const Call& call, bool upload, httplib::Response& response)
{
    const DriveUpload body = readDriveUpload(call.http, call.body, upload);
    DriveFile file;
    file.owner = call.account.sub;
    file.name = QStringLiteral("Untitled");
    // Only a starting value: a mimeType in the metadata replaces it in applyDriveMetadata(). That
    // is also how a folder is made, by metadata that names the folder type.
    file.mimeType = QString::fromStdString(body.contentType.empty() ? "application/octet-stream" : body.contentType);
    bool modifiedGiven = false;
    const Json parents = applyDriveMetadata(file, body.metadata, true, modifiedGiven);
    if (parents.size() > 1)
        throw DriveFailure{403, "Increasing the number of parents is not allowed.", "cannotAddParent"};
    file.parent = parents.empty() ? call.rootId
                                  : folderFor(call, QString::fromStdString(parents[0].get<std::string>()));
    // Can be judged only now, once the metadata has settled the final type.
    if (file.isFolder() && body.content)
        throw DriveFailure{400, "A folder has no content.", "badContent"};
    requireDriveMetadataBounds(file);
    const DriveFile created = m_files.create(file, body.content);
    // Answers from what the store returned, not from file, whose id was never set here.
    vendor::answerJson(response, 200,
                       selectFields(call.http, driveFileJson(created), driveFileDefaultFields, driveFileSchema()));
}

void DriveStandin::update(const Call& call, const QString& id, bool upload, httplib::Response& response)
{
    const DriveUpload body = readDriveUpload(call.http, call.body, upload);
    // Reading the file, checking it and writing it back form one step, so that no other change
    // slips in between and is overwritten by this copy, and the isWithin() check still holds when
    // the move is stored. The body is parsed beforehand, outside that step.
    m_files.atomically([&] {
        DriveFile file = existing(call, id);
        if (file.isRoot)
            throw DriveFailure{403, "The root folder cannot be changed.", "insufficientFilePermissions"};
        bool modifiedGiven = false;
        applyDriveMetadata(file, body.metadata, false, modifiedGiven);

        // Removals come before additions because a file may have one parent at most. To move a
        // file from A to B, removeParents=A clears the parent and addParents=B then sets it;
        // addParents=B alone is refused. An id that isn't the parent is ignored.
        for (const QString& removed : driveIdList(call.http.get_param_value("removeParents"))) {
            const QString parent = removed == QLatin1String("root") ? call.rootId : removed;
            if (parent == file.parent)
                file.parent.clear();
        }
        for (const QString& added : driveIdList(call.http.get_param_value("addParents"))) {
            const QString parent = folderFor(call, added);
            if (parent == file.parent)
                continue;
            if (!file.parent.isEmpty())
                throw DriveFailure{403, "Increasing the number of parents is not allowed.", "cannotAddParent"};
            // Keeps the folders a tree: moving a folder below itself would form a loop cut off
            // from the root. Files can't contain anything, so they skip the check.
            if (file.isFolder() && m_files.isWithin(file.owner, parent, file.id))
                throw DriveFailure{400, "A folder cannot be moved into itself or a folder inside it.", "invalidParent"};
            file.parent = parent;
        }
        if (file.isFolder() && body.content)
            throw DriveFailure{400, "A folder has no content.", "badContent"};
        // Any update counts as a modification, even a move or a change of properties, unless the
        // client sent a time of its own.
        if (!modifiedGiven)
            file.modifiedMs = vendor::nowMs();
        requireDriveMetadataBounds(file);
        const DriveFile updated = m_files.update(file, body.content);
        vendor::answerJson(response, 200,
                           selectFields(call.http, driveFileJson(updated), driveFileDefaultFields, driveFileSchema()));
    });
}

void DriveStandin::remove(const Call& call, const QString& id, httplib::Response& response)
{
    const DriveFile file = existing(call, id);
    // Tested on the stored file, so it holds for the alias "root" and for the root folder's real
    // id alike.
    if (file.isRoot)
        throw DriveFailure{403, "The root folder cannot be deleted.", "insufficientFilePermissions"};
    m_files.remove(call.account.sub, file.id);
    response.status = 204;
}

void DriveStandin::about(const Call& call, httplib::Response& response)
{
    // Unlike the other calls, this one has no default selection, which is why the empty default
    // passed below is never used.
    if (call.http.get_param_value("fields").empty())
        throw DriveFailure{400, "The 'fields' parameter is required for this method.", "required", "fields",
                           "parameter"};
    const std::string email = call.account.email.toStdString();
    const Json about = Json{{"kind", "drive#about"},
                            {"user",
                             Json{{"kind", "drive#user"},
                                  {"displayName", email.substr(0, email.find('@'))},
                                  {"me", true},
                                  {"permissionId", call.account.sub.toStdString()},
                                  {"emailAddress", email}}}};
    vendor::answerJson(response, 200, selectFields(call.http, about, "", driveAboutSchema()));
}

} // namespace pelorin::cloud
