#pragma once

#include "app/account/google_auth_client.h"
#include "app/core/document_text.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class JsonValue;

// One drive file as the service described it; members that were not asked for stay empty.
struct DriveFile {
    QString id;
    QString name;
    QString mimeType;
    QString version; // the drive's version number as text; changes with every change
    QString modifiedTime; // RFC 3339 text
    QStringList parents;
    bool trashed = false;
    std::optional<qint64> size;
    QMap<QString, QString> appProperties;

    static DriveFile fromJson(const JsonValue& object);
};

struct DriveFileList {
    std::vector<DriveFile> files;
    QString nextPageToken; // empty on the last page
};

struct DriveListRequest {
    QString query; // the drive's query language, e.g. "name = 'a' and trashed = false"
    QString fields = QStringLiteral("nextPageToken, files(id, name)");
    int pageSize = 100;
    QString orderBy; // e.g. "modifiedTime desc"
    QString spaces; // e.g. "drive"
    QString pageToken;
};

struct DriveContent {
    DocumentText bytes; // a large one sent from its file
    QString mimeType;
};

struct DriveNewFile {
    QString name;
    QString mimeType;
    QString parentId;
    QMap<QString, QString> appProperties;
    std::optional<DriveContent> content; // none for a folder
};

// The cloud drive's REST API, version 3, through one GoogleAuthClient. Every error answer of
// the service throws CloudServiceError (service "Google Drive") with the status and reason;
// metadata calls time out after 30 seconds, content transfers after 5 minutes.
class DriveApi {
public:
    static inline const QString kFolderMimeType = QStringLiteral("application/vnd.google-apps.folder");

    explicit DriveApi(GoogleAuthClient client) : m_client(std::move(client)) { }

    // One page of matches.
    QCoro::Task<DriveFileList> list(DriveListRequest request);
    // Every page in turn. A page token that comes back a second time ends the listing (with
    // what was found so far) instead of looping.
    QCoro::Task<std::vector<DriveFile>> listAll(DriveListRequest request);

    QCoro::Task<DriveFile> get(QString fileId, QString fields);
    QCoro::Task<QByteArray> download(QString fileId);
    // The same into a file of its own as it arrives, for a file too large to hold.
    QCoro::Task<DocumentText> downloadText(QString fileId);
    // None as soon as the content passes maxBytes; the rest is not downloaded.
    QCoro::Task<std::optional<QByteArray>> downloadAtMost(QString fileId, qint64 maxBytes);
    // A file with content goes up as one multipart upload; a folder is metadata only.
    QCoro::Task<DriveFile> create(DriveNewFile file, QString fields = QStringLiteral("id"));
    // Replaces the content in place; id and folder stay.
    QCoro::Task<DriveFile> updateContent(QString fileId, QString name, DriveContent content, QString fields);
    QCoro::Task<DriveFile> move(QString fileId, QString addParent, QString removeParent, QString fields);
    QCoro::Task<DriveFile> trash(QString fileId, QString fields);
    // For good, not into the trash.
    QCoro::Task<> remove(QString fileId);
    // The e-mail of the drive account the access token belongs to.
    QCoro::Task<QString> userEmail();

    // A text literal of the query language: quoted, with "\" and "'" escaped.
    static QString quoted(const QString& text);
    // The files named `name` that are not in the trash, only those in folder `folderId` when
    // one is given; `fields` as for any listing, one page of the usual size.
    static DriveListRequest namedFiles(const QString& name, const QString& fields,
                                       const std::optional<QString>& folderId = std::nullopt);

private:
    QCoro::Task<JsonValue> call(HttpRequest request);

    GoogleAuthClient m_client;
};

} // namespace pelorin
