/*
 * Turns the pending set into one JSON object in the store's folder and back. load() builds the
 * list in the order of the file's entries and falls back to an empty list when there is nothing it
 * can parse. save() writes the whole set each time, not a change to it, so the caller must hand
 * over the entries that are to stay as well as the new ones. Both go through filePath(), and no
 * file stays open between calls.
 */
#include "platform/plugins/local_notifications_store.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace pelorin::plugins {

namespace {

constexpr int kStoreVersion = 1;

} // namespace

LocalNotificationsStore::LocalNotificationsStore(QString folder) : m_folder(std::move(folder))
{
}

QString LocalNotificationsStore::filePath() const
{
    return QDir(m_folder).filePath(QStringLiteral("local_notifications.json"));
}

// Does not sort or drop duplicate ids: entries come back as they stand in the file.
std::vector<PendingLocalNotification> LocalNotificationsStore::load() const
{
    std::vector<PendingLocalNotification> pending;
    QFile file(filePath());
    if (!file.exists())
        return pending;
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Pending notifications unreadable:" << file.errorString();
        return pending;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON with something other than an object at the top, such as a bare array, also counts
    // as unreadable.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qDebug().noquote() << "Pending notifications unreadable:" << error.errorString();
        return pending;
    }
    for (const QJsonValue& value : document.object().value(QStringLiteral("pending")).toArray()) {
        const QJsonObject entry = value.toObject();
        PendingLocalNotification notification;
        notification.id = entry.value(QStringLiteral("id")).toInteger();
        notification.title = entry.value(QStringLiteral("title")).toString();
        notification.body = entry.value(QStringLiteral("body")).toString();
        notification.payload = entry.value(QStringLiteral("payload")).toString();
        notification.at = QDateTime::fromMSecsSinceEpoch(entry.value(QStringLiteral("atMs")).toInteger(), Qt::UTC);
        // JSON numbers report themselves as doubles, whole ones too. An entry without a numeric
        // "atMs" is dropped, since toInteger() would make it 0, a moment in 1970. An item that is
        // no object becomes an empty one and falls out here as well.
        if (entry.value(QStringLiteral("atMs")).isDouble())
            pending.push_back(std::move(notification));
    }
    return pending;
}

bool LocalNotificationsStore::save(const std::vector<PendingLocalNotification>& pending) const
{
    QJsonArray entries;
    for (const PendingLocalNotification& notification : pending) {
        entries.append(QJsonObject{
            {QStringLiteral("id"), notification.id},
            {QStringLiteral("title"), notification.title},
            {QStringLiteral("body"), notification.body},
            {QStringLiteral("payload"), notification.payload},
            {QStringLiteral("atMs"), notification.at.toMSecsSinceEpoch()},
        });
    }
    const QJsonObject document{{QStringLiteral("version"), kStoreVersion}, {QStringLiteral("pending"), entries}};
    QSaveFile file(filePath());
    // The folder comes first, because QSaveFile does not create it.
    if (!QDir().mkpath(m_folder) || !file.open(QIODevice::WriteOnly)) {
        qDebug().noquote() << "Pending notifications not saved:" << file.errorString();
        return false;
    }
    file.write(QJsonDocument(document).toJson(QJsonDocument::Compact));
    // The data goes to a temporary file that replaces the real one only here. A failed write also
    // makes commit() fail, so write() needs no check of its own, and the previous file stays as it
    // was.
    if (!file.commit()) {
        qDebug().noquote() << "Pending notifications not saved:" << file.errorString();
        return false;
    }
    return true;
}

} // namespace pelorin::plugins
