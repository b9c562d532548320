/*
 * Turns document calls into HTTP requests to the database's REST interface and its JSON answers
 * back into snapshots. A path is first checked by documentSegments, a builder then makes the
 * request, send adds the token, and documents in the answer go through snapshotFromRest. Fields
 * that take the server's time are split off on the way out, because they travel as transforms
 * beside the document and not as values in it. DocumentDatabase holds no data of its own, so its
 * calls need no order among themselves.
 */
#include "app/account/document_database.h"

#include "app/account/cloud_service_error.h"
#include "app/account/cloud_app.h"
#include "app/core/cloud_endpoints.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/account/id_token_source.h"

#include <QRegularExpression>
#include <QSet>

namespace pelorin {

namespace {

const QString kFirestoreService = QStringLiteral("Cloud Firestore");

// Validated names of a path: documents have an even count, collections an odd one.
QStringList documentSegments(const QString& path, bool collection)
{
    const QStringList segments = path.split(QLatin1Char('/'));
    // For example, "boats/b1" has two names and passes as a document, while "boats/b1/crew" has
    // three and passes only as a collection.
    bool valid = !path.isEmpty() && (segments.size() % 2 == (collection ? 1 : 0));
    // A leading, trailing or doubled slash leaves an empty name. The names "." and ".." are
    // refused because percent-encoding leaves dots alone, and a URL path would read them as
    // relative steps.
    for (const QString& segment : segments)
        valid = valid && !segment.isEmpty() && segment != QLatin1String(".") && segment != QLatin1String("..");
    if (!valid)
        throw ArgumentError(QStringLiteral("Invalid document path: %1").arg(path));
    return segments;
}

// The project id stays unencoded, since this is the form that names have inside JSON bodies and
// answers; snapshotFromRest compares against it.
QString databaseRoot()
{
    return QStringLiteral("projects/") + CloudApp::instance().options().projectId
        + QStringLiteral("/databases/(default)/documents");
}

// The resource name in bodies (names as they are) and in addresses (each name encoded).
QString resourceName(const QStringList& segments)
{
    return databaseRoot() + QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

// Each name is encoded on its own, so only the joining slashes separate names. With no segments
// the result is the documents root, to which commitRequest and queries on top-level collections
// append their verb.
QString resourcePath(const QStringList& segments)
{
    QString path = QStringLiteral("projects/")
        + QString::fromLatin1(QUrl::toPercentEncoding(CloudApp::instance().options().projectId))
        + QStringLiteral("/databases/(default)/documents");
    for (const QString& segment : segments)
        path += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return path;
}

DocumentSnapshot snapshotFromRest(const JsonValue& document)
{
    const QString name = document.value(QStringLiteral("name")).toString();
    const QString root = databaseRoot() + QLatin1Char('/');
    if (!name.startsWith(root))
        throw FormatError(QStringLiteral("The document database answered a document of another database."),
                          QStringLiteral("Η βάση εγγράφων απάντησε με έγγραφο άλλης βάσης."));
    DocumentSnapshot snapshot;
    // The root ends in a slash, so a name ending in "/documents/boats/b1" gives the path
    // "boats/b1" and the id "b1".
    snapshot.path = name.mid(root.size());
    snapshot.id = snapshot.path.section(QLatin1Char('/'), -1);
    snapshot.exists = true;
    // A document without `fields` gives an empty field list, not an error.
    if (const JsonValue* fields = document.find(QStringLiteral("fields")))
        for (const auto& [field, value] : fields->members())
            snapshot.fields.emplace_back(field, DocumentValue::fromRest(value));
    return snapshot;
}

// The fields without their server timestamps, whose paths go to `transforms`.
JsonValue restFieldsWithoutServerTimestamps(const DocumentValue::Fields& fields, QStringList prefix,
                                            JsonValue& transforms)
{
    JsonValue rest = JsonValue::object();
    for (const auto& [name, value] : fields) {
        QStringList path = prefix;
        path.append(name);
        if (value.kind() == DocumentValue::Kind::ServerTimestamp) {
            JsonValue transform = JsonValue::object();
            // The prefix grows by one name per map level, so a timestamp `at` inside the map `log`
            // gets the path "log.at".
            transform.insert(QStringLiteral("fieldPath"), DocumentDatabase::fieldPath(path));
            transform.insert(QStringLiteral("setToServerValue"), QStringLiteral("REQUEST_TIME"));
            transforms.append(transform);
        } else if (value.kind() == DocumentValue::Kind::Map) {
            JsonValue mapValue = JsonValue::object();
            // A map whose fields were all server timestamps still goes out, as an empty map; the
            // transforms then fill it.
            mapValue.insert(QStringLiteral("fields"),
                            restFieldsWithoutServerTimestamps(value.fields(), path, transforms));
            JsonValue wrapped = JsonValue::object();
            wrapped.insert(QStringLiteral("mapValue"), mapValue);
            rest.insert(name, wrapped);
        } else {
            // Only maps are walked for transforms. A server timestamp inside an array arrives here
            // as part of that array and makes toRest throw FormatError.
            rest.insert(name, value.toRest());
        }
    }
    return rest;
}

JsonValue jsonObject(std::initializer_list<std::pair<QString, JsonValue>> members)
{
    JsonValue object = JsonValue::object();
    for (const auto& [key, value] : members)
        object.insert(key, value);
    return object;
}

HttpRequest documentRequest(const QByteArray& method, const QStringList& segments)
{
    HttpRequest request;
    request.method = method;
    request.url = CloudEndpoints::url(CloudEndpoint::DocumentDatabase, resourcePath(segments));
    return request;
}

// `exists` keeps its default of false and `fields` stays empty. The list must not be empty, which
// documentSegments ensures for the caller.
DocumentSnapshot missingSnapshot(const QStringList& segments)
{
    DocumentSnapshot missing;
    missing.path = segments.join(QLatin1Char('/'));
    missing.id = segments.last();
    return missing;
}

// The address names the database and no document, because each write carries its own resource
// name; one commit can therefore touch several documents.
HttpRequest commitRequest(const JsonValue& writes)
{
    HttpRequest request;
    request.method = "POST";
    request.url = CloudEndpoints::url(CloudEndpoint::DocumentDatabase, resourcePath({}) + QStringLiteral(":commit"));
    request.body = jsonObject({{QStringLiteral("writes"), writes}}).serialize();
    return request;
}

// A whole-document write: PATCH without a field mask, or a commit with field transforms when
// some fields take the server's time.
HttpRequest setRequest(const QStringList& segments, const DocumentValue::Fields& fields)
{
    JsonValue transforms = JsonValue::array();
    const JsonValue restFields = restFieldsWithoutServerTimestamps(fields, {}, transforms);
    // A PATCH body has no place for transforms, so a single server timestamp moves the whole write
    // to a commit. Neither form sends an update mask; adding one would turn the replacement into a
    // partial write.
    if (transforms.size() > 0) {
        const JsonValue write = jsonObject(
            {{QStringLiteral("update"),
              jsonObject({{QStringLiteral("name"), resourceName(segments)}, {QStringLiteral("fields"), restFields}})},
             {QStringLiteral("updateTransforms"), transforms}});
        return commitRequest(JsonValue(JsonValue::Array{write}));
    }
    HttpRequest request = documentRequest("PATCH", segments);
    request.body = jsonObject({{QStringLiteral("fields"), restFields}}).serialize();
    return request;
}

// A write of the given fields only: the update mask names each field that carries a value; a
// server timestamp, written by its transform, stays out of it.
HttpRequest mergeRequest(const QStringList& segments, const DocumentValue::Fields& fields)
{
    JsonValue transforms = JsonValue::array();
    const JsonValue restFields = restFieldsWithoutServerTimestamps(fields, {}, transforms);
    JsonValue maskPaths = JsonValue::array();
    // Only top-level names enter the mask, so a given map replaces the stored map as a whole:
    // merging `prefs` with one key drops the other keys under `prefs`.
    for (const auto& [name, value] : fields)
        if (value.kind() != DocumentValue::Kind::ServerTimestamp)
            maskPaths.append(DocumentDatabase::fieldPath({name}));
    // The mask is sent even when it names no field, as with server timestamps alone. Without it
    // the service would replace the whole document.
    JsonValue write = jsonObject(
        {{QStringLiteral("update"),
          jsonObject({{QStringLiteral("name"), resourceName(segments)}, {QStringLiteral("fields"), restFields}})},
         {QStringLiteral("updateMask"), jsonObject({{QStringLiteral("fieldPaths"), maskPaths}})}});
    // The transforms join the same write as the update, so both take effect together or not at
    // all.
    if (transforms.size() > 0)
        write.insert(QStringLiteral("updateTransforms"), transforms);
    return commitRequest(JsonValue(JsonValue::Array{write}));
}

HttpRequest queryRequest(QStringList segments, const QString& orderField, int limit)
{
    // The last name is the collection to query and the rest addresses its parent. "boats/b1/crew"
    // queries `crew` below "boats/b1"; "boats" leaves no names, so the parent is the documents
    // root. The list is this function's own copy, so shortening it does not reach the caller.
    const QString collectionId = segments.takeLast();
    // The service leaves documents without the order field out of the result, so this is also a
    // filter on that field.
    const JsonValue order = jsonObject(
        {{QStringLiteral("field"),
          jsonObject({{QStringLiteral("fieldPath"), DocumentDatabase::fieldPath({orderField})}})},
         {QStringLiteral("direction"), QStringLiteral("DESCENDING")}});
    const JsonValue query = jsonObject({
        {QStringLiteral("from"),
         JsonValue(JsonValue::Array{jsonObject({{QStringLiteral("collectionId"), collectionId}})})},
        {QStringLiteral("orderBy"), JsonValue(JsonValue::Array{order})},
        {QStringLiteral("limit"), limit},
    });
    HttpRequest request;
    request.method = "POST";
    request.url = CloudEndpoints::url(CloudEndpoint::DocumentDatabase,
                                      resourcePath(segments) + QStringLiteral(":runQuery"));
    request.body = jsonObject({{QStringLiteral("structuredQuery"), query}}).serialize();
    return request;
}

std::vector<DocumentSnapshot> snapshotsFromQueryAnswer(const JsonValue& answer)
{
    std::vector<DocumentSnapshot> documents;
    // Not every item of the answer holds a document: an empty result still brings an item with
    // just a read time, which is skipped.
    for (const JsonValue& item : answer.items())
        if (const JsonValue* document = item.find(QStringLiteral("document")))
            documents.push_back(snapshotFromRest(*document));
    return documents;
}

HttpRequest listRequest(const QStringList& segments, int pageSize, const QString& pageToken, MissingDocuments missing)
{
    HttpRequest request = documentRequest("GET", segments);
    std::vector<std::pair<QString, QString>> parameters{{QStringLiteral("pageSize"), QString::number(pageSize)}};
    if (!pageToken.isEmpty())
        parameters.emplace_back(QStringLiteral("pageToken"), pageToken);
    if (missing == MissingDocuments::Listed)
        parameters.emplace_back(QStringLiteral("showMissing"), QStringLiteral("true"));
    // Strict parsing makes QUrl refuse a malformed query instead of repairing it, so a page token
    // is not silently altered.
    request.url.setQuery(QString::fromLatin1(formEncode(parameters)), QUrl::StrictMode);
    return request;
}

DocumentPage pageFromListAnswer(const JsonValue& answer, MissingDocuments missing)
{
    DocumentPage page;
    // An answer without a `documents` array gives an empty page and no error.
    if (const JsonValue* documents = answer.find(QStringLiteral("documents")); documents && documents->isArray())
        for (const JsonValue& document : documents->items()) {
            page.documents.push_back(snapshotFromRest(document));
            // A missing document is listed by its name alone: it was never written, so it has no
            // creation time.
            if (missing == MissingDocuments::Listed)
                page.documents.back().exists = document.contains(QStringLiteral("createTime"));
        }
    // Without a token nextPageToken stays empty, which is the signal that ends the loop in
    // listAll.
    if (const JsonValue* token = answer.find(QStringLiteral("nextPageToken")); token && token->isString())
        page.nextPageToken = token->toString();
    return page;
}

HttpRequest deleteBatchRequest(const QStringList& paths)
{
    JsonValue writes = JsonValue::array();
    // Every path is checked while the batch is being built, so one invalid path throws before
    // anything is sent and nothing is deleted.
    for (const QString& path : paths)
        writes.append(jsonObject({{QStringLiteral("delete"), resourceName(documentSegments(path, false))}}));
    return commitRequest(writes);
}

} // namespace

// The pointer aims into `fields`, so it must not be used after the snapshot is gone or its fields
// change. Should a name occur twice, the first one wins.
const DocumentValue* DocumentSnapshot::field(const QString& name) const
{
    for (const auto& [key, value] : fields)
        if (key == name)
            return &value;
    return nullptr;
}

QString DocumentDatabase::fieldPath(const QStringList& names)
{
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
    QStringList parts;
    for (const QString& name : names) {
        // Names are joined by dots, so a name that itself holds a dot must be quoted to stay one
        // name: "log" and "a.b" give log.`a.b`.
        if (simple.match(name).hasMatch()) {
            parts.append(name);
            continue;
        }
        QString quoted = name;
        // Backslashes are doubled before backticks are escaped. In the other order, the backslash
        // added for a backtick would itself be doubled and the quote would end early.
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        quoted.replace(QLatin1Char('`'), QStringLiteral("\\`"));
        parts.append(QLatin1Char('`') + quoted + QLatin1Char('`'));
    }
    return parts.join(QLatin1Char('.'));
}

// The request is taken by value because the coroutine suspends while it waits for the token; a
// reference could outlive the caller's object.
QCoro::Task<HttpResponse> DocumentDatabase::send(HttpRequest request)
{
    std::optional<QString> token;
    if (IdTokenSource* source = IdTokenSource::installed())
        token = co_await source->idToken(false);
    // A missing token source, no token and an empty token all count as nobody signed in, and the
    // request is not sent.
    if (!token || token->isEmpty())
        throw StateError(QStringLiteral("Sign in first."), QStringLiteral("Συνδέσου πρώτα."));
    request.headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
    // GET and DELETE requests carry no body here and so get no content type.
    if (!request.body.isEmpty())
        request.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.timeout = std::chrono::seconds(30);
    co_return co_await HttpClient::instance().send(std::move(request));
}

QCoro::Task<HttpResponse> DocumentDatabase::sendChecked(HttpRequest request)
{
    const HttpResponse response = co_await send(std::move(request));
    if (!response.ok())
        throw CloudServiceError::fromResponse(kFirestoreService, response);
    co_return response;
}

QCoro::Task<DocumentSnapshot> DocumentDatabase::get(QString path)
{
    // An invalid path throws inside the coroutine, so the caller meets the ArgumentError when
    // awaiting the task.
    const QStringList segments = documentSegments(path, false);
    const HttpResponse response = co_await send(documentRequest("GET", segments));
    // This test must come before ok(), and get must use send and not sendChecked; otherwise a
    // missing document would end in an exception. The snapshot is built from the names that were
    // asked for.
    if (response.status == 404)
        co_return missingSnapshot(segments);
    if (!response.ok())
        throw CloudServiceError::fromResponse(kFirestoreService, response);
    co_return snapshotFromRest(JsonValue::parse(response.body));
}

QCoro::Task<> DocumentDatabase::set(QString path, DocumentValue::Fields fields)
{
    co_await sendChecked(setRequest(documentSegments(path, false), fields));
}

QCoro::Task<> DocumentDatabase::merge(QString path, DocumentValue::Fields fields)
{
    co_await sendChecked(mergeRequest(documentSegments(path, false), fields));
}

QCoro::Task<std::vector<DocumentSnapshot>> DocumentDatabase::queryDescending(QString collectionPath, QString orderField,
                                                                             int limit)
{
    const HttpResponse response = co_await sendChecked(
        queryRequest(documentSegments(collectionPath, true), orderField, limit));
    co_return snapshotsFromQueryAnswer(JsonValue::parse(response.body));
}

QCoro::Task<DocumentPage> DocumentDatabase::listPage(QString collectionPath, int pageSize, QString pageToken,
                                                     MissingDocuments missing)
{
    const HttpResponse response = co_await sendChecked(
        listRequest(documentSegments(collectionPath, true), pageSize, pageToken, missing));
    co_return pageFromListAnswer(JsonValue::parse(response.body), missing);
}

QCoro::Task<std::vector<DocumentSnapshot>> DocumentDatabase::listAll(QString collectionPath, MissingDocuments missing)
{
    constexpr int kPageSize = 300;
    std::vector<DocumentSnapshot> documents;
    QSet<QString> seenTokens;
    QString token;
    while (true) {
        // With full pages, 650 documents come as 300, 300 and 50. A short page does not end the
        // loop, since the service may send fewer than asked; only an empty or repeated token does.
        DocumentPage page = co_await listPage(collectionPath, kPageSize, token, missing);
        std::move(page.documents.begin(), page.documents.end(), std::back_inserter(documents));
        if (page.nextPageToken.isEmpty())
            break;
        // Keeping all earlier tokens, and not just the last, also catches longer cycles such as A,
        // B, A. The page that brought the repeat stays in the result, as its documents were moved
        // before this check.
        if (seenTokens.contains(page.nextPageToken)) {
            debugLine(QStringLiteral("Document listing stopped: the database repeated a page token."));
            break;
        }
        seenTokens.insert(page.nextPageToken);
        token = page.nextPageToken;
    }
    co_return documents;
}

QCoro::Task<> DocumentDatabase::remove(QString path)
{
    // No precondition is sent, so the service also accepts the delete of a document that does not
    // exist.
    co_await sendChecked(documentRequest("DELETE", documentSegments(path, false)));
}

QCoro::Task<> DocumentDatabase::removeAll(QStringList paths)
{
    // An empty list returns before any token is asked for, so it succeeds even when nobody is
    // signed in.
    if (paths.isEmpty())
        co_return;
    co_await sendChecked(deleteBatchRequest(paths));
}

} // namespace pelorin
