/*
 * Answers Firestore REST requests from a local document store, for documents that belong to the
 * signed-in caller. serve() takes the URL apart, establishes the caller and hands a Context to one
 * handler, which checks access before it touches the store. Single writes and commits meet in
 * applyWrite() inside a transaction, followed by the quota check, so a refusal at any point stops
 * the whole request. Listings and queries take a snapshot, settle the list of paths first and then
 * stream the documents in pieces. Refusals travel as FirestoreFailure or fs::InvalidArgument
 * exceptions, which serve() turns into the error answer.
 */
#include "cloud/standins/firestore_standin.h"

#include "cloud/id_token.h"
#include "cloud/page_tokens.h"
#include "cloud/request_json.h"
#include "cloud/standins/firestore_values.h"
#include "cloud/standins/vendor_http.h"
#include "cloud/streamed_answer.h"

#include "app/store/statement.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <iterator>
#include <set>
#include <stdexcept>

namespace pelorin::cloud {

namespace fs = firestore;

// What serve() has worked out about one request, handed to whichever handler it picks. The request
// is held by reference, so a Context must not outlive it; the streaming handlers copy base and the
// mask into their answer object instead of keeping the Context.
struct FirestoreStandin::Context {
    const httplib::Request& http;
    // Empty only while serve() is still checking the token: it refuses a request without a caller
    // before it picks a handler.
    std::optional<VerifiedCaller> caller;
    std::string base; // "projects/P/databases/(default)/documents"
    // Empty at the documents root, odd in number for a collection and even for a document. serve()
    // picks the handler by that parity.
    std::vector<std::string> segments; // the path after ".../documents/"
    std::string method; // "runQuery", "commit" or empty
};

namespace {

using FieldPath = std::vector<std::string>;

// A refusal in the service's own words; serve() turns it into the answer.
struct FirestoreFailure {
    // The HTTP status code, which is also repeated in the error body next to the status word.
    int code;
    std::string status;
    std::string message;
};

// Never returns, which lets functions such as writeTarget() end on a call to it without a return
// statement.
[[noreturn]] void firestoreInvalid(const std::string& message)
{
    throw FirestoreFailure{400, "INVALID_ARGUMENT", message};
}

// Compared with the length of the fields' JSON text in applyWrite(), so member names and type tags
// count towards it as well as the values.
constexpr size_t maxDocumentBytes = 1048576;
// Documents of one page of a listing, when the caller asks for none or for more.
constexpr qint64 firestoreListPageSize = 300;
constexpr size_t maxWritesPerCommit = 500;

// Joins the first count segments with slashes; a count beyond the end takes them all. For {"a",
// "b", "c"} and 2 the result is "a/b".
std::string joinSegments(const std::vector<std::string>& segments, size_t count)
{
    std::string path;
    for (size_t i = 0; i < count && i < segments.size(); ++i)
        path += (i ? "/" : "") + segments[i];
    return path;
}

std::string joinSegments(const std::vector<std::string>& segments)
{
    return joinSegments(segments, segments.size());
}

// Splits a path and refuses what cannot be a resource name: empty segments, "." and "..", more
// than 1500 bytes, and names wrapped in double underscores. The result always has at least one
// segment, because an empty path is itself an empty segment and is refused.
std::vector<std::string> splitDocumentPath(std::string_view path)
{
    std::vector<std::string> segments;
    size_t start = 0;
    // The bound includes path.size() so that a trailing slash is noticed. "a/b/" reaches start 4,
    // equal to its size, reads an empty segment and is refused; "a/b" ends with start 4, past its
    // size of 3, after two segments.
    while (start <= path.size()) {
        // find() gives npos for the last segment, and min() turns that into the end of the path.
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string segment(path.substr(start, slash - start));
        if (segment.empty() || segment == "." || segment == ".." || segment.size() > 1500
            || (segment.size() > 4 && segment.starts_with("__") && segment.ends_with("__")))
            firestoreInvalid("Invalid resource path: " + vendor::echoed(path));
        segments.push_back(segment);
        start = slash + 1;
    }
    return segments;
}

// Per-account collections: the owner is the second path segment.
bool ownerMayUse(const std::optional<VerifiedCaller>& caller, const std::vector<std::string>& segments)
{
    // Top-level collections that are open at all. A path in any other collection is refused for
    // every caller, and so is one of these names alone: with a single segment there is no owner to
    // compare, so nobody can list or query across accounts.
    static const std::set<std::string> ownedCollections{"account_backups", "maritime_cv_backups"};
    return caller && segments.size() >= 2 && ownedCollections.contains(segments[0])
        && segments[1] == caller->uid.toStdString();
}

// The one access rule for reads and writes alike. Handlers call it with the full path they are
// about to use, including a collection or document id taken from the query or the parameters,
// because that id may be the very segment that names the owner.
void requireAccess(const FirestoreStandin::Context& context, const std::vector<std::string>& segments)
{
    if (!ownerMayUse(context.caller, segments))
        throw FirestoreFailure{403, "PERMISSION_DENIED", "Missing or insufficient permissions."};
}

std::string firestoreNow()
{
    return fs::formatTimestamp(fs::timestampFromMs(vendor::nowMs()));
}

// Cuts fields down to a mask. No mask keeps everything, while a mask that is present but empty
// keeps nothing; the two must stay distinct. A masked path the document does not have is left out
// silently.
Json projected(const Json& fields, const std::optional<std::vector<FieldPath>>& mask)
{
    if (!mask)
        return fields;
    Json out = Json::object();
    for (const FieldPath& path : *mask) {
        if (const Json* value = fs::fieldAt(fields, path))
            fs::setFieldAt(out, path, *value);
    }
    return out;
}

// Builds the outward form of a stored document. Stored paths are relative to the documents root,
// so base is put in front to make the full resource name.
Json documentJson(const std::string& base, const StoredDocument& document,
                  const std::optional<std::vector<FieldPath>>& mask = std::nullopt)
{
    Json json = Json::object();
    json["name"] = base + "/" + document.path;
    const Json fields = projected(document.fields, mask);
    // A document without fields, or with none left by the mask, has no "fields" member at all
    // instead of an empty object.
    if (!fields.empty())
        json["fields"] = fields;
    json["createTime"] = document.createTime;
    json["updateTime"] = document.updateTime;
    return json;
}

// Reads a parameter that may be repeated in the address, one field path per occurrence. A
// malformed path raises fs::InvalidArgument out of parseFieldPath(), which serve() answers with
// 400.
std::vector<FieldPath> fieldPathsFromParams(const httplib::Request& http, const char* name)
{
    std::vector<FieldPath> paths;
    for (size_t i = 0; i < http.get_param_value_count(name); ++i)
        paths.push_back(fs::parseFieldPath(http.get_param_value(name, i)));
    return paths;
}

std::optional<std::vector<FieldPath>> maskFromParams(const httplib::Request& http)
{
    // Absence has to give nullopt and not an empty list, since projected() would read an empty
    // list as "no fields".
    if (!http.has_param("mask.fieldPaths"))
        return std::nullopt;
    return fieldPathsFromParams(http, "mask.fieldPaths");
}

// --- writes ---------------------------------------------------------------------------------

struct FirestoreWrite {
    // One write after parsing, the common form of PATCH, POST, DELETE and each entry of a commit.
    // applyWrite() looks at the preconditions first, then at isDelete, then at the fields, the
    // mask and the server times.
    bool isDelete = false;
    std::vector<std::string> segments;
    Json fields = Json::object();
    // Unset means the fields replace the document whole. Set, even to an empty list, means only
    // the listed paths change and the rest of the existing document stays.
    std::optional<std::vector<FieldPath>> updateMask;
    // Fields that receive the commit time, filled in after the mask has been applied. Their order
    // is the order of the transformResults in the answer.
    std::vector<FieldPath> serverTimes;
    // Three states: unset asks nothing, true demands an existing document, false demands that
    // there is none.
    std::optional<bool> mustExist;
    // Kept in the form formatTimestamp() writes, because applyWrite() compares it as text with the
    // stored update time.
    std::optional<std::string> updateTimeMustBe;
};

// Turns a full resource name into segments below the documents root. The name must lie under this
// request's own base, so a write cannot point at another project or database; an odd number of
// segments would name a collection and is refused.
std::vector<std::string> documentSegmentsOf(const std::string& name, const std::string& base)
{
    if (!name.starts_with(base + "/"))
        firestoreInvalid("Document name \"" + vendor::echoed(name) + "\" lacks \"" + base + "/\".");
    std::vector<std::string> segments = splitDocumentPath(std::string_view(name).substr(base.size() + 1));
    if (segments.size() % 2 != 0)
        firestoreInvalid("Document name \"" + vendor::echoed(name) + "\" has an odd number of segments.");
    return segments;
}

// Accepts no precondition (null) or exactly one. An object with both "exists" and "updateTime" has
// two members and is refused by the size check.
void readPrecondition(const Json& precondition, FirestoreWrite& write)
{
    if (precondition.is_null())
        return;
    if (!precondition.is_object() || precondition.size() != 1)
        firestoreInvalid("Invalid precondition.");
    if (precondition.contains("exists") && precondition["exists"].is_boolean())
        write.mustExist = precondition["exists"].get<bool>();
    else if (precondition.contains("updateTime") && precondition["updateTime"].is_string()
             && fs::parseTimestamp(precondition["updateTime"].get<std::string>()))
        write.updateTimeMustBe = fs::formatTimestamp(
            *fs::parseTimestamp(precondition["updateTime"].get<std::string>()));
    else
        firestoreInvalid("Invalid precondition.");
}

// Appends the server-time fields of a transform list. Any other kind of transform is refused
// instead of skipped, so the caller never believes one was applied that was not.
void readTransforms(const Json& transforms, FirestoreWrite& write)
{
    if (!transforms.is_array())
        firestoreInvalid("Field transforms must be a list.");
    for (const Json& transform : transforms) {
        if (!transform.is_object() || !transform.contains("fieldPath") || !transform["fieldPath"].is_string())
            firestoreInvalid("A field transform needs a fieldPath.");
        // Exactly two members, fieldPath and setToServerValue, so an extra member next to a valid
        // transform is refused as well.
        if (transform.size() != 2 || transform.value("setToServerValue", std::string()) != "REQUEST_TIME")
            firestoreInvalid("Only setToServerValue REQUEST_TIME is supported as a field transform.");
        write.serverTimes.push_back(fs::parseFieldPath(transform["fieldPath"].get<std::string>()));
    }
}

// The document a write of a commit is for, read before anything else of the write is looked at.
std::vector<std::string> writeTarget(const Json& json, const std::string& base)
{
    if (!json.is_object())
        firestoreInvalid("A write must be an object.");
    // Finds the named member without creating it and resolves it to segments; each caller passes
    // its own refusal text, used when the member is absent or not a string.
    const auto nameIn = [&](const Json& holder, const char* member, const char* refusal) {
        const auto it = holder.find(member);
        if (it == holder.end() || !it->is_string())
            firestoreInvalid(refusal);
        return documentSegmentsOf(it->get<std::string>(), base);
    };
    // Tries update, delete and transform in the same order as writeFromJson(). The two must agree:
    // for a write holding both "update" and "delete", both functions pick the update, so the
    // document that was checked for access is the one that gets written.
    if (const auto update = json.find("update"); update != json.end()) {
        if (!update->is_object())
            firestoreInvalid("An update needs a document with a name.");
        return nameIn(*update, "name", "An update needs a document with a name.");
    }
    if (json.contains("delete"))
        return nameIn(json, "delete", "A delete needs a document name.");
    if (const auto transform = json.find("transform"); transform != json.end()) {
        if (!transform->is_object())
            firestoreInvalid("A transform needs a document name.");
        return nameIn(*transform, "document", "A transform needs a document name.");
    }
    firestoreInvalid("A write must be an update, a delete or a transform.");
}

// Parses one entry of a commit in full. commit() calls it only after writeTarget() and
// requireAccess() have passed for every entry.
FirestoreWrite writeFromJson(const Json& json, const std::string& base)
{
    if (!json.is_object())
        firestoreInvalid("A write must be an object.");
    FirestoreWrite write;
    if (json.contains("update")) {
        const Json& document = json["update"];
        if (!document.is_object() || !document.contains("name") || !document["name"].is_string())
            firestoreInvalid("An update needs a document with a name.");
        write.segments = documentSegmentsOf(document["name"].get<std::string>(), base);
        write.fields = fs::normalizedFields(document.value("fields", Json::object()));
        if (json.contains("updateMask")) {
            const Json& mask = json["updateMask"];
            // Set before the paths are read, so an updateMask without any fieldPaths still counts
            // as a mask. Such a write leaves the existing fields as they are.
            write.updateMask.emplace();
            if (!mask.is_object() || (mask.contains("fieldPaths") && !mask["fieldPaths"].is_array()))
                firestoreInvalid("Invalid update mask.");
            for (const Json& path : mask.value("fieldPaths", Json::array())) {
                if (!path.is_string())
                    firestoreInvalid("Invalid update mask.");
                write.updateMask->push_back(fs::parseFieldPath(path.get<std::string>()));
            }
        }
        if (json.contains("updateTransforms"))
            readTransforms(json["updateTransforms"], write);
    } else if (json.contains("delete")) {
        if (!json["delete"].is_string())
            firestoreInvalid("A delete needs a document name.");
        write.isDelete = true;
        write.segments = documentSegmentsOf(json["delete"].get<std::string>(), base);
    } else if (json.contains("transform")) {
        const Json& transform = json["transform"];
        if (!transform.is_object() || !transform.contains("document") || !transform["document"].is_string())
            firestoreInvalid("A transform needs a document name.");
        write.segments = documentSegmentsOf(transform["document"].get<std::string>(), base);
        // An empty mask makes a bare transform keep the document's present fields and change only
        // the server times. Without it, the empty fields of this write would replace the whole
        // document.
        write.updateMask.emplace();
        readTransforms(transform.value("fieldTransforms", Json::array()), write);
    } else {
        firestoreInvalid("A write must be an update, a delete or a transform.");
    }
    // A missing currentDocument comes through as null, which readPrecondition() takes as no
    // condition.
    readPrecondition(json.value("currentDocument", Json()), write);
    return write;
}

// Applies one write inside the enclosing transaction; answers its WriteResult.
Json applyWrite(FirestoreDocuments& documents, Database& db, const FirestoreWrite& write, const std::string& base,
                const std::string& commitTime)
{
    const std::string path = joinSegments(write.segments);
    // Read through the transaction's own connection, so a second write to the same document within
    // a commit builds on what the first one stored.
    const auto existing = documents.get(db, path);
    // An unset mustExist equals neither true nor false, so without a precondition both this check
    // and the next pass.
    if (write.mustExist == true && !existing)
        throw FirestoreFailure{404, "NOT_FOUND", "No document to update: " + base + "/" + vendor::echoed(path)};
    if (write.mustExist == false && existing)
        throw FirestoreFailure{409, "ALREADY_EXISTS", "Document already exists: " + base + "/" + vendor::echoed(path)};
    // A missing document fails this condition too: there is no update time it could match.
    if (write.updateTimeMustBe && (!existing || existing->updateTime != *write.updateTimeMustBe))
        throw FirestoreFailure{400, "FAILED_PRECONDITION",
                               "The document was changed since the given update time: " + base + "/"
                                   + vendor::echoed(path)};

    if (write.isDelete) {
        documents.remove(db, path);
        // Deleting adds an empty result, which keeps the writeResults of a commit in step with its
        // writes, one for each. Without a precondition, deleting a document that does not exist is
        // no error.
        return Json::object();
    }
    Json fields = write.fields;
    if (write.updateMask) {
        // With a mask the work starts from the stored fields, and each masked path is set or, if
        // the write has no value for it, removed. Stored {a: 1, b: 2} with fields {a: 3} gives {a:
        // 3} for the mask [a, b], {a: 3, b: 2} for [a] and {a: 1} for [b].
        fields = existing ? existing->fields : Json::object();
        for (const FieldPath& field : *write.updateMask) {
            if (const Json* value = fs::fieldAt(write.fields, field))
                fs::setFieldAt(fields, field, *value);
            else
                fs::removeFieldAt(fields, field);
        }
    }
    Json transformResults = Json::array();
    // Runs after the mask, so a server time wins over a value sent for the same field. Each
    // transform adds its own result, in the order given.
    for (const FieldPath& field : write.serverTimes) {
        const Json now = Json{{"timestampValue", commitTime}};
        fs::setFieldAt(fields, field, now);
        transformResults.push_back(now);
    }
    // Measured on the final fields, after mask and server times, because a small masked update can
    // still push a large stored document over the limit.
    if (fields.dump().size() > maxDocumentBytes)
        firestoreInvalid("Document '" + base + "/" + vendor::echoed(path)
                         + "' cannot be written because its size exceeds the maximum allowed size of 1,048,576 bytes.");
    // The creation time survives every later write, while the update time becomes the commit time.
    // A document that was deleted and written again starts with a new creation time.
    documents.put(db, {path, fields, existing ? existing->createTime : commitTime, commitTime});
    Json result = Json{{"updateTime", commitTime}};
    if (!transformResults.empty())
        result["transformResults"] = transformResults;
    return result;
}

// --- queries --------------------------------------------------------------------------------

using DocumentFilter = std::function<bool(const StoredDocument&)>;

// One sort key of a query or listing.
struct DocumentOrder {
    FieldPath field; // empty: the document's name
    bool descending = false;
};

// Maps "__name__" to the empty path, the marker the sorting code uses for the document's name.
FieldPath orderField(const std::string& text)
{
    if (text == "__name__")
        return {};
    return fs::parseFieldPath(text);
}

// Points into the document's own fields, or is null when the field is absent. The pointer is good
// only as long as that document is neither changed nor moved.
const Json* valueFor(const StoredDocument& document, const FieldPath& field)
{
    return fs::fieldAt(document.fields, field);
}

FieldPath filterField(const Json& filter)
{
    if (!filter.contains("field") || !filter["field"].is_object() || !filter["field"].contains("fieldPath")
        || !filter["field"]["fieldPath"].is_string())
        firestoreInvalid("A filter needs a field.");
    return fs::parseFieldPath(filter["field"]["fieldPath"].get<std::string>());
}

bool isNaNValue(const Json& value)
{
    return value.contains("doubleValue") && value["doubleValue"] == "NaN";
}

// Compares with compareValues(), as the EQUAL filter does. A value that is not an array holds
// nothing, and an array without a "values" member is empty.
bool arrayHolds(const Json& array, const Json& value)
{
    if (!array.contains("arrayValue"))
        return false;
    for (const Json& element : array["arrayValue"].value("values", Json::array())) {
        if (fs::compareValues(element, value) == 0)
            return true;
    }
    return false;
}

// Compiles a filter into a function that is then run on each document. All checks on the filter's
// shape happen here, so a bad filter is refused even when the collection is empty. The returned
// functions capture by value because they outlive the locals of this call.
DocumentFilter filterFromJson(const Json& filter)
{
    if (!filter.is_object() || filter.size() != 1)
        firestoreInvalid("Invalid filter.");
    if (filter.contains("compositeFilter")) {
        const Json& composite = filter["compositeFilter"];
        const std::string op = composite.value("op", std::string());
        if ((op != "AND" && op != "OR") || !composite.contains("filters") || !composite["filters"].is_array())
            firestoreInvalid("Invalid composite filter.");
        std::vector<DocumentFilter> parts;
        for (const Json& part : composite["filters"])
            parts.push_back(filterFromJson(part));
        // Both operators share one loop that stops at the first part deciding the result. With
        // AND, a false part differs from all and gives false; with OR, a true part differs and
        // gives true. If no part decides, AND gives true and OR false, which also holds for an
        // empty list of parts.
        const bool all = op == "AND";
        return [parts, all](const StoredDocument& document) {
            for (const DocumentFilter& part : parts) {
                if (part(document) != all)
                    return !all;
            }
            return all;
        };
    }
    if (filter.contains("unaryFilter")) {
        const Json& unary = filter["unaryFilter"];
        const FieldPath field = filterField(unary);
        const std::string op = unary.value("op", std::string());
        if (op != "IS_NULL" && op != "IS_NOT_NULL" && op != "IS_NAN" && op != "IS_NOT_NAN")
            firestoreInvalid("Invalid unary filter.");
        return [field, op](const StoredDocument& document) {
            // A document without the field fails all four operators, including IS_NOT_NULL and
            // IS_NOT_NAN: those ask for a field that is there and holds something else.
            const Json* value = valueFor(document, field);
            if (!value)
                return false;
            // Equality between the test and the wanted outcome covers the positive and the
            // negative operator together. A null value under IS_NOT_NULL gives true == false, so
            // the document is left out.
            if (op == "IS_NULL" || op == "IS_NOT_NULL")
                return value->contains("nullValue") == (op == "IS_NULL");
            return isNaNValue(*value) == (op == "IS_NAN");
        };
    }
    if (!filter.contains("fieldFilter"))
        firestoreInvalid("Invalid filter.");
    const Json& fieldFilter = filter["fieldFilter"];
    const FieldPath field = filterField(fieldFilter);
    const std::string op = fieldFilter.value("op", std::string());
    // Brought to normal form once here and not for every document.
    const Json value = fs::normalizedValue(fieldFilter.value("value", Json()));
    static const std::set<std::string> ops{"LESS_THAN", "LESS_THAN_OR_EQUAL", "GREATER_THAN",   "GREATER_THAN_OR_EQUAL",
                                           "EQUAL",     "NOT_EQUAL",          "ARRAY_CONTAINS", "IN",
                                           "NOT_IN",    "ARRAY_CONTAINS_ANY"};
    if (!ops.contains(op))
        firestoreInvalid("Invalid field filter operator.");
    // Checked up front because ARRAY_CONTAINS_ANY reads value["arrayValue"] directly below, which
    // needs the member to be there.
    if ((op == "IN" || op == "NOT_IN" || op == "ARRAY_CONTAINS_ANY") && !value.contains("arrayValue"))
        firestoreInvalid(op + " needs an array value.");
    return [field, op, value](const StoredDocument& document) {
        // As with the unary filters, an absent field matches no operator, not even NOT_EQUAL or
        // NOT_IN.
        const Json* actual = valueFor(document, field);
        if (!actual)
            return false;
        if (op == "EQUAL")
            return fs::compareValues(*actual, value) == 0;
        if (op == "NOT_EQUAL")
            return !actual->contains("nullValue") && fs::compareValues(*actual, value) != 0;
        if (op == "ARRAY_CONTAINS")
            return arrayHolds(*actual, value);
        // The same helper with the roles swapped: here the filter's list is searched for the
        // document's value, while ARRAY_CONTAINS searches the document's list for the filter's
        // value.
        if (op == "IN")
            return arrayHolds(value, *actual);
        if (op == "NOT_IN")
            return !actual->contains("nullValue") && !arrayHolds(value, *actual);
        if (op == "ARRAY_CONTAINS_ANY") {
            for (const Json& wanted : value["arrayValue"].value("values", Json::array())) {
                if (arrayHolds(*actual, wanted))
                    return true;
            }
            return false;
        }
        // The range operators compare only within one kind of value. Without this, the order
        // compareValues() sets between different kinds would let, say, a string count as greater
        // than a number.
        if (!fs::sameKind(*actual, value))
            return false;
        const int order = fs::compareValues(*actual, value);
        if (op == "LESS_THAN")
            return order < 0;
        if (op == "LESS_THAN_OR_EQUAL")
            return order <= 0;
        if (op == "GREATER_THAN")
            return order > 0;
        return order >= 0;
    };
}

// The documents of one collection that pass the filter and have every ordered field, in order.
std::vector<StoredDocument> orderedDocuments(std::vector<StoredDocument> documents, const DocumentFilter& filter,
                                             const std::vector<DocumentOrder>& order)
{
    std::vector<StoredDocument> kept;
    for (StoredDocument& document : documents) {
        if (filter && !filter(document))
            continue;
        // Besides leaving out documents that lack an ordered field, this guards the sort below,
        // whose comparison dereferences valueFor() for every key without a check.
        const bool hasFields = std::all_of(order.begin(), order.end(), [&](const DocumentOrder& key) {
            return key.field.empty() || valueFor(document, key.field);
        });
        if (hasFields)
            kept.push_back(std::move(document));
    }
    // Ties fall back to the document name, in the direction of the last ordering.
    const bool nameDescending = !order.empty() && order.back().descending;
    std::stable_sort(kept.begin(), kept.end(), [&](const StoredDocument& a, const StoredDocument& b) {
        // The first key that tells two documents apart decides; later keys count only on a tie.
        for (const DocumentOrder& key : order) {
            const int compared = key.field.empty()
                ? a.path.compare(b.path)
                : fs::compareValues(*valueFor(a, key.field), *valueFor(b, key.field));
            if (compared != 0)
                return key.descending ? compared > 0 : compared < 0;
        }
        // Makes the order complete, since no two documents share a path. Paging by offset relies
        // on this: equal values must come out in the same order for every page. With a descending
        // last key, two documents of equal value come out as "c/b" before "c/a".
        return nameDescending ? a.path > b.path : a.path < b.path;
    });
    return kept;
}

// Takes a bare number or the wrapped form {"value": 5}. Anything that is not an integer from 0 to
// 1000000 is refused, so the cast to int cannot lose digits.
int nonNegativeCount(const Json& value, const char* what)
{
    const Json& number = value.is_object() && value.contains("value") ? value["value"] : value;
    if (!number.is_number_integer() || number.get<qint64>() < 0 || number.get<qint64>() > 1000000)
        firestoreInvalid(std::string("Invalid ") + what + ".");
    return int(number.get<qint64>());
}

// No collection reaches the largest offset, which keeps a made-up token's sums in range.
constexpr qint64 firestoreLargestOffset = 1000000000;

// Where a listing's page starts: after the document of this id (a listing by name), or at this
// offset among the ordered documents (any other order).
struct FirestorePageStart {
    // Set only for listings by name; the other orders use the offset. When both keep their
    // defaults, the page is the first one.
    std::optional<std::string> afterId;
    qint64 offset = 0;
};

// Reads a token back into a position. The kind of position has to fit the order: an id for a
// listing by name, a number for any other. Every mismatch falls through to the same refusal at the
// end.
FirestorePageStart firestorePageStart(const std::string& token, const std::string& listing, bool byName)
{
    // The listing key passed here is built the same way as the one given to encode(), from
    // collection, order and showMissing.
    const std::optional<Json> position = page_tokens::decode(token, listing);
    FirestorePageStart start;
    if (position && byName && position->is_string()) {
        // The id travels in Base64url: any id of up to 1,500 bytes fits a token of the address.
        const auto id = id_token::decodeBase64Url(position->get_ref<const std::string&>());
        if (id) {
            start.afterId = id->toStdString();
            return start;
        }
    } else if (position && !byName && position->is_number_integer() && position->get<qint64>() >= 0
               && position->get<qint64>() <= firestoreLargestOffset) {
        start.offset = position->get<qint64>();
        return start;
    }
    firestoreInvalid("Invalid page token.");
}

// The documents of a collection that pass the filter, in order, each with its name and the
// values it is ordered by only: what a page or an answer needs to know before it reads any
// document whole. Ordered by name alone and unfiltered (a backup's chunks), no fields are read.
std::vector<StoredDocument> orderedKeys(FirestoreDocuments& documents, Database& db, const std::string& collection,
                                        const DocumentFilter& filter, const std::vector<DocumentOrder>& order)
{
    std::vector<StoredDocument> keys;
    // Fields are needed as soon as a filter or one key other than the name is in play.
    const bool byFields = filter
        || std::any_of(order.begin(), order.end(), [](const DocumentOrder& key) { return !key.field.empty(); });
    documents.eachInCollection(db, collection, byFields, [&](StoredDocument&& document) {
        if (filter && !filter(document))
            return;
        // Takes the path only; the document's fields stay in place and are still read in the loop
        // below.
        StoredDocument key{std::move(document.path), Json::object(), {}, {}};
        for (const DocumentOrder& ordered : order) {
            // A value that is absent is simply not copied. orderedDocuments() then finds the key
            // incomplete and drops the document, as the order requires.
            if (const Json* value = ordered.field.empty() ? nullptr : valueFor(document, ordered.field))
                fs::setFieldAt(key.fields, ordered.field, *value);
        }
        keys.push_back(std::move(key));
    });
    // The filter has already run on the whole documents. It could not run on these keys, which
    // lack the fields it may ask for, so an empty one is passed.
    return orderedDocuments(std::move(keys), {}, order);
}

// A query's answer, written out a few documents at a time from the snapshot it was run on.
struct FirestoreQueryAnswer {
    static constexpr size_t documentsPerPiece = 8;

    // Keeps one state of the store for the whole answer. Paths were listed from it and documents
    // are read from it, so writes made in between do not show.
    std::unique_ptr<CloudStore::Snapshot> snapshot;
    FirestoreDocuments* documents = nullptr;
    std::vector<std::string> paths;
    // How many paths have gone out so far. It carries the position from one call of next() to the
    // following one.
    size_t written = 0;
    std::string base;
    std::optional<std::vector<FieldPath>> select;
    std::string readTime;

    // The same text as the whole list dumped at once; an empty answer carries the read time alone.
    bool next(std::string& out)
    {
        // Bytes that are not valid UTF-8 are replaced. The strict setting would throw in the
        // middle of an answer whose first pieces have already been handed over.
        const auto dumped = [](const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); };
        if (paths.empty()) {
            out += '[' + dumped(Json{{"readTime", readTime}}) + ']';
            return false;
        }
        // A piece ends after 8 documents or once the text has reached the size limit, whichever
        // comes first. The size is tested before a document is added, so a piece can exceed it by
        // the last one. Twenty small documents go out as 8, 8 and 4.
        for (size_t i = 0; i < documentsPerPiece && written < paths.size() && out.size() < streamedPieceBytes;
             ++i, ++written) {
            // The snapshot that listed the path holds its document.
            const std::optional<StoredDocument> document = documents->get(snapshot->database(), paths[written]);
            if (!document)
                throw std::logic_error("a listed document is gone from its snapshot");
            // The bracket belongs to the very first document of the answer, not of the piece;
            // written runs on across calls, so later pieces begin with a comma.
            out += written == 0 ? '[' : ',';
            out += dumped(Json{{"document", documentJson(base, *document, select)}, {"readTime", readTime}});
        }
        // True asks for another call. The closing bracket is added in the same call as the last
        // document, so a list of exactly 8 ends after one piece.
        if (written < paths.size())
            return true;
        out += ']';
        return false;
    }
};

// A page of a collection's listing, written out a few documents at a time from its snapshot:
// {"documents": [...], "nextPageToken"?}, or {} for an empty page, as the whole answer dumped.
struct FirestoreListAnswer {
    static constexpr size_t documentsPerPiece = 8;

    std::unique_ptr<CloudStore::Snapshot> snapshot;
    FirestoreDocuments* documents = nullptr;
    std::vector<std::string> paths;
    // Tells an expected gap from a broken one: next() writes a path in this set with its name
    // alone, but treats any other path without a document as an error.
    std::set<std::string> missing; // listed names without a document of their own
    // Written after the closing bracket of the list, in the last piece.
    std::string nextPageToken; // empty on the last page
    size_t written = 0;
    std::string base;
    std::optional<std::vector<FieldPath>> mask;

    bool next(std::string& out)
    {
        if (paths.empty()) {
            out += nextPageToken.empty() ? "{}" : "{\"nextPageToken\":" + Json(nextPageToken).dump() + "}";
            return false;
        }
        for (size_t i = 0; i < documentsPerPiece && written < paths.size() && out.size() < streamedPieceBytes;
             ++i, ++written) {
            const std::string& path = paths[written];
            const std::optional<StoredDocument> document = documents->get(snapshot->database(), path);
            if (!document && !missing.contains(path))
                throw std::logic_error("a listed document is gone from its snapshot");
            out += written == 0 ? "{\"documents\":[" : ",";
            // A missing document has its name only: no fields and no times.
            const Json listed = document ? documentJson(base, *document, mask) : Json{{"name", base + "/" + path}};
            out += listed.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        if (written < paths.size())
            return true;
        out += ']';
        if (!nextPageToken.empty())
            out += ",\"nextPageToken\":" + Json(nextPageToken).dump();
        out += '}';
        return false;
    }
};

// Refuses writes that leave an account with more documents than its quota; the enclosing
// transaction then keeps none of them. The vendor answers an exhausted quota this way.
void requireDocumentRoom(FirestoreDocuments& documents, Database& db, const std::vector<FirestoreWrite>& writes)
{
    // A set, so an account is counted once however many of the writes concern it. Deletes are
    // passed over because they cannot raise the count.
    std::set<std::string> accounts;
    for (const FirestoreWrite& write : writes) {
        if (!write.isDelete && write.segments.size() >= 2)
            accounts.insert(write.segments[1]);
    }
    const std::int64_t quota = documents.store().quotas().documentsPerAccount;
    for (const std::string& uid : accounts) {
        // Called after the writes were applied, so the count already includes them and reaching
        // the quota exactly is allowed. With a quota of 10 and 10 documents stored, a commit that
        // deletes one and creates another still ends at 10 and passes; one that only creates ends
        // at 11 and is refused.
        if (documents.countOwnedBy(db, uid) > quota)
            throw FirestoreFailure{429, "RESOURCE_EXHAUSTED", "Quota exceeded."};
    }
}

void answerFirestoreFailure(httplib::Response& response, const FirestoreFailure& failure)
{
    vendor::answerJson(response, failure.code, vendor::apiError(failure.code, failure.message, failure.status));
}

} // namespace

// Only references to the store and the verifier are kept, so both must outlive this object and
// also any streamed answer, which holds a pointer to the same documents.
FirestoreStandin::FirestoreStandin(FirestoreDocuments& documents, const TokenVerifier& verifier, QString project)
    : m_documents(documents), m_verifier(verifier), m_project(std::move(project))
{
}

// Returns false for a path or a method that is not handled here, with the response left untouched.
// Every other outcome, refusals included, fills the response and returns true.
bool FirestoreStandin::serve(const HostRequest& request, httplib::Response& response)
{
    // /v1/projects/P/databases/D/documents[:method | /path[:method]]
    constexpr std::string_view prefix = "/v1/projects/";
    const std::string& path = request.path;
    if (!path.starts_with(prefix))
        return false;
    const size_t projectEnd = path.find('/', prefix.size());
    // The number 11 is the length of "/databases/", just as 10 below is that of "/documents".
    // compare() looks at that many characters from the slash found.
    if (projectEnd == std::string::npos || path.compare(projectEnd, 11, "/databases/") != 0)
        return false;
    const size_t databaseStart = projectEnd + 11;
    const size_t databaseEnd = path.find('/', databaseStart);
    if (databaseEnd == std::string::npos || path.compare(databaseEnd, 10, "/documents") != 0)
        return false;
    const std::string project = path.substr(prefix.size(), projectEnd - prefix.size());
    const std::string database = path.substr(databaseStart, databaseEnd - databaseStart);
    // What follows "/documents": nothing, a path, a method, or both. A longer word such as
    // "/documentsX" also gets this far and is turned away below, where the rest must begin with a
    // slash.
    std::string rest = path.substr(databaseEnd + 10);

    try {
        if (project != m_project.toStdString())
            throw FirestoreFailure{403, "PERMISSION_DENIED",
                                   "Permission denied on resource project " + vendor::echoed(project) + "."};
        if (database != "(default)")
            throw FirestoreFailure{404, "NOT_FOUND",
                                   "The database " + vendor::echoed(database) + " does not exist for project "
                                       + vendor::echoed(project) + "."};

        Context context{request.http, std::nullopt, "projects/" + project + "/databases/(default)/documents", {}, {}};
        for (const char* method : {":runQuery", ":commit"}) {
            if (rest.ends_with(method)) {
                context.method = std::string(method).substr(1);
                // Takes the method and its colon off the end, which leaves a plain path.
                // "/a/b:runQuery" has 13 characters; without the 8 of the name and 1 for the
                // colon, "/a/b" remains.
                rest.resize(rest.size() - context.method.size() - 1);
                break;
            }
        }
        if (!rest.empty()) {
            if (rest.front() != '/')
                return false;
            context.segments = splitDocumentPath(std::string_view(rest).substr(1));
        }

        // A token that does not verify is answered with 401, while a request with no token at all
        // gets 403 below.
        if (const auto token = vendor::bearerToken(request.http)) {
            context.caller = m_verifier.verify(*token);
            if (!context.caller)
                throw FirestoreFailure{
                    401, "UNAUTHENTICATED",
                    "Request had invalid authentication credentials. Expected OAuth 2 access token, login cookie or other valid authentication credential."};
        }
        // Every path needs a caller: without one nothing of the body is read.
        if (!context.caller)
            throw FirestoreFailure{403, "PERMISSION_DENIED", "Missing or insufficient permissions."};

        const std::string& method = request.http.method;
        // The documents root has no segments and counts as neither a document nor a collection, so
        // only commit and runQuery can be used there.
        const bool atDocument = !context.segments.empty() && context.segments.size() % 2 == 0;
        const bool atCollection = context.segments.size() % 2 == 1;
        // The branches that carry a method come first, closed off by the check for a non-empty
        // method. Without that check, a GET on "a/b:runQuery" would go on to be served as a plain
        // read of "a/b".
        if (context.method == "commit" && context.segments.empty() && method == "POST")
            commit(context, response);
        else if (context.method == "runQuery" && (context.segments.empty() || atDocument) && method == "POST")
            runQuery(context, response);
        else if (!context.method.empty())
            return false;
        else if (atDocument && method == "GET")
            getDocument(context, response);
        else if (atDocument && method == "PATCH")
            patchDocument(context, response);
        else if (atDocument && method == "DELETE")
            deleteDocument(context, response);
        else if (atCollection && method == "GET")
            listDocuments(context, response);
        else if (atCollection && method == "POST")
            createDocument(context, response);
        else
            return false;
    } catch (const FirestoreFailure& failure) {
        // Starts from a fresh response so that nothing a handler may already have set ends up in
        // the error answer.
        response = httplib::Response();
        answerFirestoreFailure(response, failure);
    } catch (const fs::InvalidArgument& invalid) {
        response = httplib::Response();
        answerFirestoreFailure(response, FirestoreFailure{400, "INVALID_ARGUMENT", invalid.what()});
    }
    return true;
}

// Access is checked before the store is read, so a stranger gets the same 403 whether or not the
// document exists.
void FirestoreStandin::getDocument(const Context& context, httplib::Response& response)
{
    requireAccess(context, context.segments);
    const std::string path = joinSegments(context.segments);
    const auto document = m_documents.store().withDatabase([&](Database& db) { return m_documents.get(db, path); });
    if (!document)
        throw FirestoreFailure{404, "NOT_FOUND",
                               "Document \"" + context.base + "/" + vendor::echoed(path) + "\" not found."};
    vendor::answerJson(response, 200, documentJson(context.base, *document, maskFromParams(context.http)));
}

// Lists one page of a collection. Two ways lead to the page: by ascending name it continues after
// the last id through the path column, in any other order it counts an offset into the sorted
// keys. Both collect one path more than the page holds and then share the token and streaming
// code.
void FirestoreStandin::listDocuments(const Context& context, httplib::Response& response)
{
    requireAccess(context, context.segments);
    const httplib::Request& http = context.http;
    const std::string collection = joinSegments(context.segments);
    std::vector<DocumentOrder> order;
    const std::string orderBy = http.get_param_value("orderBy");
    // Each item is a field with an optional direction. simplified() trims and collapses blanks, so
    // " a  desc " gives the two words "a" and "desc".
    for (const QString& item : QString::fromStdString(orderBy).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = item.simplified().split(QLatin1Char(' '));
        if (words.size() > 2
            || (words.size() == 2 && words[1] != QLatin1String("desc") && words[1] != QLatin1String("asc")))
            firestoreInvalid("Invalid orderBy.");
        order.push_back({orderField(words[0].toStdString()), words.size() == 2 && words[1] == QLatin1String("desc")});
    }
    qint64 pageSize = firestoreListPageSize;
    if (http.has_param("pageSize")) {
        bool ok = false;
        const qint64 asked = QString::fromStdString(http.get_param_value("pageSize")).toLongLong(&ok);
        if (!ok || asked < 0)
            firestoreInvalid("Invalid pageSize.");
        // None asked (0) is the default; a page holds fewer than asked when it would be larger.
        if (asked > 0)
            pageSize = std::min(asked, firestoreListPageSize);
    }
    // Names without a document of their own, below which documents are, as the vendor lists them.
    const bool showMissing = http.get_param_value("showMissing") == "true";
    // Missing names have no fields to be ordered by, so they can only be merged into the order by
    // name.
    if (showMissing && !order.empty())
        firestoreInvalid("showMissing cannot be used with orderBy.");
    // True as well for an empty order. A descending "__name__" is not byName, because the path
    // query below only runs upwards; it takes the offset way.
    const bool byName = std::all_of(order.begin(), order.end(),
                                    [](const DocumentOrder& key) { return key.field.empty() && !key.descending; });
    // Describes the listing a token belongs to. Without orderBy and with an ascending "__name__"
    // the key is the same, since both produce the same pages.
    const std::string listing = page_tokens::listingKey(
        {"documents", collection, byName ? "" : orderBy, showMissing ? "missing" : ""});
    const std::string token = http.get_param_value("pageToken");
    // Tokens are read before the snapshot is taken, so a bad one is refused without opening it.
    const FirestorePageStart start = token.empty() ? FirestorePageStart{} : firestorePageStart(token, listing, byName);

    // From a snapshot, the paths of the page and one more (which says whether a next page
    // exists); the documents are read one at a time as the answer goes out. By name, only the
    // page's names are read; in another order the order of the whole collection is taken from
    // its names and ordered values first.
    auto answer = std::make_shared<FirestoreListAnswer>();
    answer->snapshot = m_documents.store().snapshot();
    Database& db = answer->snapshot->database();
    if (byName) {
        const QString prefix = QString::fromStdString(collection + "/");
        // Resumes strictly after the last path of the previous page, so documents added or deleted
        // between two requests neither repeat nor shift the entries that follow. The extra row
        // beyond the page size only shows that more is to come.
        Statement rows(db,
                       QStringLiteral("SELECT path FROM firestore_documents WHERE collection = ? AND path > ?"
                                      " ORDER BY path LIMIT ?"));
        rows.bindAll({QString::fromStdString(collection),
                      start.afterId ? SqlValue(prefix + QString::fromStdString(*start.afterId)) : SqlValue(QString()),
                      pageSize + 1});
        while (rows.step())
            answer->paths.push_back(rows.columnText(0).toStdString());
        if (showMissing) {
            // The names without a document join the page in name order.
            const std::string after = start.afterId ? prefix.toStdString() + *start.afterId : std::string();
            // Names up to the token's position were part of earlier pages and are left out; on the
            // first page every name passes.
            for (std::string& path : m_documents.missingInCollection(db, collection)) {
                if (path > after)
                    answer->missing.insert(std::move(path));
            }
            std::vector<std::string> merged;
            // Both inputs must be sorted alike: the paths come ordered from the query, the missing
            // names from the set. With a page size of 2, documents b, d, f and missing a, c merge
            // to a, b, c, d, f and are cut to a, b, c. The code below then drops c, and b becomes
            // the token.
            std::merge(answer->paths.begin(), answer->paths.end(), answer->missing.begin(), answer->missing.end(),
                       std::back_inserter(merged));
            if (qint64(merged.size()) > pageSize + 1)
                merged.resize(size_t(pageSize + 1));
            answer->paths = std::move(merged);
        }
    } else {
        std::vector<StoredDocument> keys = orderedKeys(m_documents, db, collection, {}, order);
        // Runs up to and including offset + pageSize, again one path more than the page. An offset
        // past the end collects nothing and gives an empty page.
        for (qint64 i = start.offset; i < qint64(keys.size()) && i <= start.offset + pageSize; ++i)
            answer->paths.push_back(std::move(keys[size_t(i)].path));
    }
    // The surplus path is dropped before the token is made, so the token names the last document
    // that is really shown. By offset, a page of 300 starting at 300 hands on 600.
    if (qint64(answer->paths.size()) > pageSize) {
        answer->paths.pop_back();
        const std::string& last = answer->paths.back();
        answer->nextPageToken = byName
            ? page_tokens::encode(
                id_token::encodeBase64Url(QByteArray::fromStdString(last.substr(collection.size() + 1))).toStdString(),
                listing)
            : page_tokens::encode(start.offset + pageSize, listing);
    }
    answer->documents = &m_documents;
    answer->base = context.base;
    answer->mask = maskFromParams(http);
    // The callback shares ownership of the answer, which keeps the snapshot and the list of paths
    // alive until the last piece is out, after this function has returned.
    answerStreamed(response, 200, "application/json; charset=UTF-8",
                   [answer](std::string& out) { return answer->next(out); });
}

// Updates a document, or creates it when no precondition forbids that. The optional parameters
// decide between replacing all fields and changing only those in the mask.
void FirestoreStandin::patchDocument(const Context& context, httplib::Response& response)
{
    requireAccess(context, context.segments);
    const httplib::Request& http = context.http;
    const Json body = parseRequestJson(http.body);
    if (!body.is_object())
        firestoreInvalid("Invalid JSON payload received.");
    FirestoreWrite write;
    write.segments = context.segments;
    write.fields = fs::normalizedFields(body.value("fields", Json::object()));
    // Left unset when the parameter is absent, so that such a PATCH replaces the whole document.
    if (http.has_param("updateMask.fieldPaths"))
        write.updateMask = fieldPathsFromParams(http, "updateMask.fieldPaths");
    if (http.has_param("currentDocument.exists"))
        write.mustExist = http.get_param_value("currentDocument.exists") == "true";
    if (http.has_param("currentDocument.updateTime")) {
        const auto time = fs::parseTimestamp(http.get_param_value("currentDocument.updateTime"));
        if (!time)
            firestoreInvalid("Invalid currentDocument.updateTime.");
        write.updateTimeMustBe = fs::formatTimestamp(*time);
    }
    const std::string path = joinSegments(context.segments);
    // The write, the quota check and the reading back share one transaction, so the answer shows
    // exactly what this request stored. The document can be dereferenced without a check because
    // applyWrite() has just put it there.
    const StoredDocument stored = m_documents.store().inTransaction([&](Database& db) {
        applyWrite(m_documents, db, write, context.base, firestoreNow());
        requireDocumentRoom(m_documents, db, {write});
        return *m_documents.get(db, path);
    });
    vendor::answerJson(response, 200, documentJson(context.base, stored, maskFromParams(http)));
}

// Creates a document under a given or a random id. It works on a collection path, so the
// document's own path is complete only once the id has been appended.
void FirestoreStandin::createDocument(const Context& context, httplib::Response& response)
{
    const httplib::Request& http = context.http;
    std::string id = http.get_param_value("documentId");
    if (id.empty())
        id = vendor::randomBase64Url(15).substr(0, 20);
    // The id must be a single segment. One with a slash would reach into a deeper collection, and
    // the split also refuses reserved or overlong names.
    if (splitDocumentPath(id).size() != 1)
        firestoreInvalid("Invalid documentId.");
    std::vector<std::string> segments = context.segments;
    segments.push_back(id);
    // Checked with the id included: in a top-level collection the id is the owner segment, so a
    // caller can create only the document named after their own uid there.
    requireAccess(context, segments);
    const Json body = parseRequestJson(http.body);
    if (!body.is_object())
        firestoreInvalid("Invalid JSON payload received.");
    FirestoreWrite write;
    write.segments = segments;
    write.fields = fs::normalizedFields(body.value("fields", Json::object()));
    // Turns the write into a pure creation. applyWrite() answers 409 if the id is taken, and
    // nothing is overwritten.
    write.mustExist = false;
    const std::string path = joinSegments(segments);
    const StoredDocument stored = m_documents.store().inTransaction([&](Database& db) {
        applyWrite(m_documents, db, write, context.base, firestoreNow());
        requireDocumentRoom(m_documents, db, {write});
        return *m_documents.get(db, path);
    });
    vendor::answerJson(response, 200, documentJson(context.base, stored, maskFromParams(http)));
}

// Uses the same write path as the others, so the precondition is tested in the transaction that
// removes the document. No quota check is needed, as a delete only lowers the count.
void FirestoreStandin::deleteDocument(const Context& context, httplib::Response& response)
{
    requireAccess(context, context.segments);
    FirestoreWrite write;
    write.isDelete = true;
    write.segments = context.segments;
    if (context.http.has_param("currentDocument.exists"))
        write.mustExist = context.http.get_param_value("currentDocument.exists") == "true";
    m_documents.store().inTransaction(
        [&](Database& db) { applyWrite(m_documents, db, write, context.base, firestoreNow()); });
    vendor::answerJson(response, 200, Json::object());
}

// Runs a structured query over one collection, either at the root or below the document in the
// path. The query is read and checked completely before the snapshot is opened.
void FirestoreStandin::runQuery(const Context& context, httplib::Response& response)
{
    const Json body = parseRequestJson(context.http.body);
    if (!body.is_object() || body.size() != 1 || !body.contains("structuredQuery")
        || !body["structuredQuery"].is_object())
        firestoreInvalid(
            "A query needs exactly a structuredQuery (transactions and read times are not supported here).");
    const Json& query = body["structuredQuery"];
    static const std::set<std::string> known{"from", "where", "orderBy", "offset", "limit", "select"};
    for (const auto& [member, value] : query.items()) {
        // A part that is not known is refused and not ignored, since leaving out a cursor, for
        // example, would give a wrong answer without any sign of it.
        if (!known.contains(member))
            firestoreInvalid("Unsupported query part: " + vendor::echoed(member));
    }
    // Stands in for an absent "from" as a null value, so a single check below covers both the
    // absent and the malformed case.
    static const Json noCollection;
    const auto fromMember = query.find("from");
    const Json& from = fromMember == query.end() ? noCollection : *fromMember;
    if (!from.is_array() || from.size() != 1 || !from[0].is_object() || !from[0].contains("collectionId")
        || !from[0]["collectionId"].is_string() || from[0].value("allDescendants", false))
        firestoreInvalid("A query reads exactly one collection.");
    std::vector<std::string> collection = context.segments;
    // Must come to one segment, so the id cannot lead the query into a different path than the
    // parent in the address allows.
    const std::vector<std::string> collectionId = splitDocumentPath(from[0]["collectionId"].get<std::string>());
    if (collectionId.size() != 1)
        firestoreInvalid("Invalid collectionId.");
    collection.push_back(collectionId.front());
    // Needs the collection appended first. A query at the root always has a single segment here
    // and is therefore refused, even for the owned collections.
    requireAccess(context, collection);

    const DocumentFilter filter = query.contains("where") ? filterFromJson(query["where"]) : DocumentFilter();
    std::vector<DocumentOrder> order;
    for (const Json& key : query.value("orderBy", Json::array())) {
        if (!key.is_object() || !key.contains("field") || !key["field"].is_object()
            || !key["field"].contains("fieldPath") || !key["field"]["fieldPath"].is_string())
            firestoreInvalid("Invalid orderBy.");
        const std::string direction = key.value("direction", std::string("ASCENDING"));
        if (direction != "ASCENDING" && direction != "DESCENDING" && direction != "DIRECTION_UNSPECIFIED")
            firestoreInvalid("Invalid orderBy direction.");
        order.push_back({orderField(key["field"]["fieldPath"].get<std::string>()), direction == "DESCENDING"});
    }
    const size_t offset = query.contains("offset") ? size_t(nonNegativeCount(query["offset"], "offset")) : 0;
    // Without a limit every document from the offset on.
    const size_t limit = query.contains("limit") ? size_t(nonNegativeCount(query["limit"], "limit"))
                                                 : std::numeric_limits<size_t>::max();
    std::optional<std::vector<FieldPath>> select;
    if (query.contains("select")) {
        // Set even if no field follows. Selecting "__name__" alone then gives an empty mask, and
        // the documents carry their name and times without fields.
        select.emplace();
        for (const Json& field : query["select"].value("fields", Json::array())) {
            if (!field.is_object() || !field.contains("fieldPath") || !field["fieldPath"].is_string())
                firestoreInvalid("Invalid select.");
            if (field["fieldPath"] != "__name__")
                select->push_back(fs::parseFieldPath(field["fieldPath"].get<std::string>()));
        }
    }

    // The query runs on a snapshot: first the paths and ordered values of the documents that
    // pass the filter, in order, then each document of the answer read again as it is written
    // out. A collection of large documents is never held whole, and holds up no writer.
    auto answer = std::make_shared<FirestoreQueryAnswer>();
    answer->snapshot = m_documents.store().snapshot();
    Database& db = answer->snapshot->database();
    std::vector<StoredDocument> keys = orderedKeys(m_documents, db, joinSegments(collection), filter, order);
    // The limit is tested as i - offset because offset + limit would wrap around when no limit is
    // given. A limit of 0 takes nothing, as does an offset past the end; the answer then holds the
    // read time only.
    for (size_t i = offset; i < keys.size() && i - offset < limit; ++i)
        answer->paths.push_back(std::move(keys[i].path));
    answer->documents = &m_documents;
    answer->base = context.base;
    answer->select = std::move(select);
    answer->readTime = firestoreNow();
    answerStreamed(response, 200, "application/json; charset=UTF-8",
                   [answer](std::string& out) { return answer->next(out); });
}

// Applies up to 500 writes as one unit. Everything is checked and parsed before the transaction
// begins, so inside it only preconditions, document sizes and the quota are left to refuse the
// commit.
void FirestoreStandin::commit(const Context& context, httplib::Response& response)
{
    const Json body = parseRequestJson(context.http.body);
    if (!body.is_object() || !body.contains("writes") || !body["writes"].is_array() || body.contains("transaction"))
        firestoreInvalid("A commit needs a list of writes (transactions are not supported here).");
    if (body["writes"].size() > maxWritesPerCommit)
        firestoreInvalid("A commit may hold at most 500 writes.");
    // Every document is checked against the caller before any write's values are read.
    for (const Json& write : body["writes"])
        requireAccess(context, writeTarget(write, context.base));
    std::vector<FirestoreWrite> writes;
    for (const Json& write : body["writes"])
        writes.push_back(writeFromJson(write, context.base));
    // Taken once for the whole commit, so every document written, every server time and the
    // commitTime of the answer carry the same value.
    const std::string commitTime = firestoreNow();
    const Json results = m_documents.store().inTransaction([&](Database& db) {
        Json list = Json::array();
        for (const FirestoreWrite& write : writes)
            list.push_back(applyWrite(m_documents, db, write, context.base, commitTime));
        // After the last write and not after each, so only the final count matters: a commit may
        // pass the quota for a moment if later deletes bring it back.
        requireDocumentRoom(m_documents, db, writes);
        return list;
    });
    vendor::answerJson(response, 200, Json{{"writeResults", results}, {"commitTime", commitTime}});
}

} // namespace pelorin::cloud
