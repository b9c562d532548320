/*
 * Turns drive operations into HTTP requests and the JSON answers back into DriveFile values. The
 * free functions build requests or read answers without touching the network; the DriveApi
 * coroutines send them through m_client. Metadata calls and uploads go through call(), which
 * raises error answers and parses the body, while downloads send directly because their body is
 * the file itself. The coroutines take their arguments by value, so these live in the coroutine
 * frame while the answer is awaited.
 */
#include "app/account/drive_api.h"

#include "app/account/cloud_service_error.h"
#include "app/core/cloud_endpoints.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"

#include <QRandomGenerator>
#include <QSet>

namespace pelorin {

namespace {

const QString kDriveService = QStringLiteral("Google Drive");
constexpr std::chrono::seconds kDriveContentTimeout{300};

using DriveParameters = std::vector<std::pair<QString, QString>>;

// An empty parameter list leaves the URL without a query. StrictMode takes the query as already
// percent-encoded, which formEncode has to deliver.
QUrl driveUrl(CloudEndpoint endpoint, const QString& path, const DriveParameters& parameters)
{
    QUrl url = CloudEndpoints::url(endpoint, path);
    if (!parameters.empty())
        url.setQuery(QString::fromLatin1(formEncode(parameters)), QUrl::StrictMode);
    return url;
}

QString filePath(const QString& fileId)
{
    // An empty id would give the path "files/", which names no single file, so it is refused
    // before a request exists.
    if (fileId.isEmpty())
        throw ArgumentError(QStringLiteral("A drive file id is required."),
                            QStringLiteral("Χρειάζεται αναγνωριστικό αρχείου του Google Drive."));
    // Percent-encoding turns "a/b" into "files/a%2Fb", so an id cannot add a path segment.
    return QStringLiteral("files/") + QString::fromLatin1(QUrl::toPercentEncoding(fileId));
}

HttpRequest jsonRequest(const QByteArray& method, QUrl url, const JsonValue& body)
{
    HttpRequest request;
    request.method = method;
    request.url = std::move(url);
    request.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=UTF-8"));
    request.body = body.serialize();
    return request;
}

// multipart/related: the metadata, then the media.
HttpRequest multipartRequest(const QByteArray& method, QUrl url, const JsonValue& metadata, const DriveContent& content)
{
    QByteArray boundary;
    // The boundary may not occur inside the media, or the receiver would end that part early. A
    // clash is very unlikely with two random 64-bit numbers, yet the loop draws again until the
    // media does not contain it.
    do {
        boundary = "pelorin_" + QByteArray::number(QRandomGenerator::system()->generate64(), 16)
            + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    } while (content.bytes.contains(boundary));
    QByteArray head;
    head += "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n";
    head += metadata.serialize();
    head += "\r\n--" + boundary + "\r\nContent-Type: " + content.mimeType.toUtf8() + "\r\n\r\n";
    HttpRequest request;
    request.method = method;
    request.url = std::move(url);
    request.headers.insert(QStringLiteral("Content-Type"),
                           QStringLiteral("multipart/related; boundary=") + QString::fromLatin1(boundary));
    // The media goes out as it is held, in place: a backup is never copied into a joined body,
    // and one in a file lets its pages go behind the transport.
    const DocumentText& media = content.bytes;
    // fromRawData copies nothing, so the media must outlive the request. create() and
    // updateContent() ensure this by holding the content in their coroutine frame until call() has
    // finished.
    request.bodyPieces = {head, QByteArray::fromRawData(media.view().data(), media.size()),
                          "\r\n--" + boundary + "--\r\n"};
    // Offsets count from the start of the whole body, so the head's length is taken off: with a
    // head of 200 bytes, offset 1200 becomes 1000 in the media. The result is negative while the
    // offset lies within the head.
    request.bodyRead = [media, from = head.size()](qint64 offset) { media.passed(qsizetype(offset) - from); };
    request.timeout = kDriveContentTimeout;
    return request;
}

// A missing or null member gives an empty text, which callers cannot tell from one sent empty; a
// member of another type, a number for instance, throws FormatError.
QString driveText(const JsonValue& object, const QString& key)
{
    const JsonValue* value = object.find(key);
    if (!value || value->isNull())
        return {};
    if (!value->isString())
        throw FormatError(QStringLiteral("The drive's \"%1\" is not a text.").arg(key));
    return value->toString();
}

DriveParameters fieldsParameter(const QString& fields)
{
    return {{QStringLiteral("fields"), fields}};
}

HttpRequest plainRequest(const QByteArray& method, const QString& path, const DriveParameters& parameters)
{
    HttpRequest request;
    request.method = method;
    request.url = driveUrl(CloudEndpoint::Drive, path, parameters);
    return request;
}

HttpRequest listRequest(const DriveListRequest& list)
{
    DriveParameters parameters;
    if (!list.query.isEmpty())
        parameters.emplace_back(QStringLiteral("q"), list.query);
    parameters.emplace_back(QStringLiteral("fields"), list.fields);
    parameters.emplace_back(QStringLiteral("pageSize"), QString::number(list.pageSize));
    if (!list.orderBy.isEmpty())
        parameters.emplace_back(QStringLiteral("orderBy"), list.orderBy);
    if (!list.spaces.isEmpty())
        parameters.emplace_back(QStringLiteral("spaces"), list.spaces);
    if (!list.pageToken.isEmpty())
        parameters.emplace_back(QStringLiteral("pageToken"), list.pageToken);
    return plainRequest("GET", QStringLiteral("files"), parameters);
}

// An answer without a "files" array gives an empty page, not an error, but one entry that
// DriveFile::fromJson refuses fails the whole page.
DriveFileList fileListFromJson(const JsonValue& answer)
{
    DriveFileList page;
    if (const JsonValue* files = answer.find(QStringLiteral("files")); files && files->isArray())
        for (const JsonValue& file : files->items())
            page.files.push_back(DriveFile::fromJson(file));
    page.nextPageToken = driveText(answer, QStringLiteral("nextPageToken"));
    return page;
}

HttpRequest downloadRequest(const QString& fileId)
{
    HttpRequest request = plainRequest("GET", filePath(fileId), {{QStringLiteral("alt"), QStringLiteral("media")}});
    request.timeout = kDriveContentTimeout;
    return request;
}

DriveParameters multipartParameters(const QString& fields)
{
    return {{QStringLiteral("uploadType"), QStringLiteral("multipart")}, {QStringLiteral("fields"), fields}};
}

// Content decides the route: without it the metadata goes as plain JSON to the Drive endpoint,
// with it both go as multipart to DriveUpload. An uploaded file carries its type twice, from
// file.mimeType in the metadata and from content->mimeType on the media part, so callers set both.
HttpRequest createRequest(const DriveNewFile& file, const QString& fields)
{
    JsonValue metadata = JsonValue::object();
    metadata.insert(QStringLiteral("name"), file.name);
    metadata.insert(QStringLiteral("mimeType"), file.mimeType);
    metadata.insert(QStringLiteral("parents"), JsonValue(JsonValue::Array{JsonValue(file.parentId)}));
    if (!file.appProperties.isEmpty()) {
        JsonValue properties = JsonValue::object();
        for (auto it = file.appProperties.cbegin(); it != file.appProperties.cend(); ++it)
            properties.insert(it.key(), it.value());
        metadata.insert(QStringLiteral("appProperties"), properties);
    }
    if (!file.content)
        return jsonRequest("POST", driveUrl(CloudEndpoint::Drive, QStringLiteral("files"), fieldsParameter(fields)),
                           metadata);
    return multipartRequest("POST",
                            driveUrl(CloudEndpoint::DriveUpload, QStringLiteral("files"), multipartParameters(fields)),
                            metadata, *file.content);
}

// No parents are sent, which is why the file keeps its folder. The name is sent with each update,
// so a caller that wants to keep it must pass the current one.
HttpRequest updateContentRequest(const QString& fileId, const QString& name, const DriveContent& content,
                                 const QString& fields)
{
    JsonValue metadata = JsonValue::object();
    metadata.insert(QStringLiteral("name"), name);
    metadata.insert(QStringLiteral("mimeType"), content.mimeType);
    return multipartRequest("PATCH",
                            driveUrl(CloudEndpoint::DriveUpload, filePath(fileId), multipartParameters(fields)),
                            metadata, content);
}

// Parents change through query parameters, not through the metadata, so the body is an empty
// object. Either folder id may be empty, to add without removing or the reverse.
HttpRequest moveRequest(const QString& fileId, const QString& addParent, const QString& removeParent,
                        const QString& fields)
{
    DriveParameters parameters;
    if (!addParent.isEmpty())
        parameters.emplace_back(QStringLiteral("addParents"), addParent);
    if (!removeParent.isEmpty())
        parameters.emplace_back(QStringLiteral("removeParents"), removeParent);
    parameters.emplace_back(QStringLiteral("fields"), fields);
    return jsonRequest("PATCH", driveUrl(CloudEndpoint::Drive, filePath(fileId), parameters), JsonValue::object());
}

HttpRequest trashRequest(const QString& fileId, const QString& fields)
{
    JsonValue metadata = JsonValue::object();
    metadata.insert(QStringLiteral("trashed"), true);
    return jsonRequest("PATCH", driveUrl(CloudEndpoint::Drive, filePath(fileId), fieldsParameter(fields)), metadata);
}

HttpRequest aboutRequest()
{
    return plainRequest("GET", QStringLiteral("about"), fieldsParameter(QStringLiteral("user(emailAddress)")));
}

QString emailFromAbout(const JsonValue& answer)
{
    const JsonValue user = answer.value(QStringLiteral("user"));
    return user.isObject() ? driveText(user, QStringLiteral("emailAddress")) : QString();
}

} // namespace

// Strict on texts, lenient on the rest: a text member of another type throws, while parents,
// trashed and appProperties of an unexpected type are skipped and keep their defaults. An empty
// object passes and gives an empty id, so callers check the id after a create.
DriveFile DriveFile::fromJson(const JsonValue& object)
{
    if (!object.isObject())
        throw FormatError(QStringLiteral("The drive answered a file that is not an object."),
                          QStringLiteral("Το Google Drive απάντησε με αρχείο χωρίς έγκυρη μορφή."));
    DriveFile file;
    file.id = driveText(object, QStringLiteral("id"));
    file.name = driveText(object, QStringLiteral("name"));
    file.mimeType = driveText(object, QStringLiteral("mimeType"));
    // The drive sends int64 values as JSON texts.
    file.version = driveText(object, QStringLiteral("version"));
    file.modifiedTime = driveText(object, QStringLiteral("modifiedTime"));
    if (const JsonValue* parents = object.find(QStringLiteral("parents")); parents && parents->isArray())
        for (const JsonValue& parent : parents->items())
            file.parents.append(parent.toString());
    if (const JsonValue* trashed = object.find(QStringLiteral("trashed")); trashed && trashed->isBool())
        file.trashed = trashed->toBool();
    // size stays unset when the drive sends none, which differs from a size of 0. "1024" becomes
    // 1024; "12x" leaves ok false and throws.
    const QString size = driveText(object, QStringLiteral("size"));
    if (!size.isEmpty()) {
        bool ok = false;
        const qint64 bytes = size.toLongLong(&ok);
        if (!ok)
            throw FormatError(QStringLiteral("The drive's \"size\" is not a number."));
        file.size = bytes;
    }
    if (const JsonValue* properties = object.find(QStringLiteral("appProperties"));
        properties && properties->isObject())
        for (const auto& [key, value] : properties->members())
            if (value.isString())
                file.appProperties.insert(key, value.toString());
    return file;
}

QString DriveApi::quoted(const QString& text)
{
    QString escaped = text;
    // Backslashes go first. boat's becomes 'boat\'s'; in the other order the backslash added
    // before the quote would be doubled, and the quote would end the literal early.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

DriveListRequest DriveApi::namedFiles(const QString& name, const QString& fields,
                                      const std::optional<QString>& folderId)
{
    DriveListRequest request;
    // Both values go into one arg() call, which fills the placeholders in a single pass, so a file
    // name that itself contains "%2" stays as it is. With chained calls the folder id would land
    // inside the name.
    request.query = folderId
        ? QStringLiteral("name = %1 and %2 in parents and trashed = false").arg(quoted(name), quoted(*folderId))
        : QStringLiteral("name = %1 and trashed = false").arg(quoted(name));
    request.fields = fields;
    return request;
}

// The status is checked before parsing, since CloudServiceError reads an error answer itself. An
// empty body counts as an empty object rather than a parse error, so a delete answered without
// content succeeds.
QCoro::Task<JsonValue> DriveApi::call(HttpRequest request)
{
    const HttpResponse response = co_await m_client.send(std::move(request));
    if (!response.ok())
        throw CloudServiceError::fromResponse(kDriveService, response);
    co_return response.body.isEmpty() ? JsonValue::object() : JsonValue::parse(response.body);
}

QCoro::Task<DriveFileList> DriveApi::list(DriveListRequest request)
{
    co_return fileListFromJson(co_await call(listRequest(request)));
}

// request is this coroutine's own copy, so its pageToken can advance from page to page. The fields
// must include nextPageToken, or the listing ends after the first page. An error on a later page
// loses the files gathered so far.
QCoro::Task<std::vector<DriveFile>> DriveApi::listAll(DriveListRequest request)
{
    std::vector<DriveFile> files;
    QSet<QString> seenTokens;
    while (true) {
        DriveFileList page = co_await list(request);
        std::move(page.files.begin(), page.files.end(), std::back_inserter(files));
        if (page.nextPageToken.isEmpty())
            break;
        // Files are moved over before this check, so the page that repeats a token still counts:
        // with tokens A, B, A the loop stops after three pages and returns the files of all three.
        if (seenTokens.contains(page.nextPageToken)) {
            debugLine(QStringLiteral("Drive listing stopped: the drive repeated a page token."));
            break;
        }
        seenTokens.insert(page.nextPageToken);
        request.pageToken = page.nextPageToken;
    }
    co_return files;
}

QCoro::Task<DriveFile> DriveApi::get(QString fileId, QString fields)
{
    co_return DriveFile::fromJson(co_await call(plainRequest("GET", filePath(fileId), fieldsParameter(fields))));
}

QCoro::Task<QByteArray> DriveApi::download(QString fileId)
{
    // Bypasses call() because the body is the file's content and must not be parsed as JSON.
    const HttpResponse response = co_await m_client.send(downloadRequest(fileId));
    if (!response.ok())
        throw CloudServiceError::fromResponse(kDriveService, response);
    co_return response.body;
}

QCoro::Task<DocumentText> DriveApi::downloadText(QString fileId)
{
    HttpRequest request = downloadRequest(fileId);
    // The sink may not throw inside the transport: a failed write is kept and raised after.
    auto file = std::make_shared<DocumentTextWriter>();
    // Shared pointers let the sink and this coroutine use the same writer and failure although the
    // request is moved into the client.
    auto failure = std::make_shared<std::exception_ptr>();
    request.bodySink = [file, failure](QByteArrayView piece) {
        // After the first failure later pieces are dropped, so nothing is appended behind a gap.
        if (*failure)
            return;
        try {
            file->append(piece);
        } catch (...) {
            *failure = std::current_exception();
        }
    };
    const HttpResponse response = co_await m_client.send(std::move(request));
    // The service's error takes precedence over a kept write failure, and finish() is reached only
    // when neither occurred.
    if (!response.ok())
        throw CloudServiceError::fromResponse(kDriveService, response);
    if (*failure)
        std::rethrow_exception(*failure);
    co_return file->finish();
}

QCoro::Task<std::optional<QByteArray>> DriveApi::downloadAtMost(QString fileId, qint64 maxBytes)
{
    HttpRequest request = downloadRequest(fileId);
    request.maxBodyBytes = maxBytes;
    const HttpResponse response = co_await m_client.send(std::move(request));
    // tooLarge is checked ahead of the status, so passing the limit gives nullopt and not an
    // exception.
    if (response.tooLarge)
        co_return std::nullopt;
    if (!response.ok())
        throw CloudServiceError::fromResponse(kDriveService, response);
    co_return response.body;
}

QCoro::Task<DriveFile> DriveApi::create(DriveNewFile file, QString fields)
{
    co_return DriveFile::fromJson(co_await call(createRequest(file, fields)));
}

QCoro::Task<DriveFile> DriveApi::updateContent(QString fileId, QString name, DriveContent content, QString fields)
{
    co_return DriveFile::fromJson(co_await call(updateContentRequest(fileId, name, content, fields)));
}

QCoro::Task<DriveFile> DriveApi::move(QString fileId, QString addParent, QString removeParent, QString fields)
{
    co_return DriveFile::fromJson(co_await call(moveRequest(fileId, addParent, removeParent, fields)));
}

QCoro::Task<DriveFile> DriveApi::trash(QString fileId, QString fields)
{
    co_return DriveFile::fromJson(co_await call(trashRequest(fileId, fields)));
}

QCoro::Task<> DriveApi::remove(QString fileId)
{
    co_await call(plainRequest("DELETE", filePath(fileId), {}));
}

QCoro::Task<QString> DriveApi::userEmail()
{
    co_return emailFromAbout(co_await call(aboutRequest()));
}

} // namespace pelorin
