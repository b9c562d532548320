/*
 * Derives the database name and documents folder of an account from its uid. Both are built on
 * storageKey(), so one account's file and folder share the same key, and current() is the way in
 * that takes the uid from the CurrentUser singleton.
 */
#include "app/account/account_storage.h"

#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/core/paths.h"

#include <QDir>

namespace pelorin {

AccountStorage::AccountStorage(const QString& uid) : m_uid(uid)
{
    if (uid.isEmpty())
        throw ArgumentError(QStringLiteral("Account UID cannot be empty."));
}

AccountStorage AccountStorage::current()
{
    const CurrentUser& user = CurrentUser::instance();
    if (!user.isSignedIn())
        throw StateError(QStringLiteral("Sign in before accessing account data."),
                         QStringLiteral("Συνδέσου πριν ανοίξεις τα δεδομένα του λογαριασμού."));
    return AccountStorage(user.uid());
}

QString AccountStorage::storageKey() const
{
    // The URL-safe alphabet has no "/", so a uid holding one still gives a single folder or file
    // name. The uid "a" becomes "YQ" and its database "pelorin_YQ.db".
    return QString::fromLatin1(m_uid.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString AccountStorage::databaseName() const
{
    return QStringLiteral("pelorin_") + storageKey() + QStringLiteral(".db");
}

QCoro::Task<QString> AccountStorage::documentsDirectory() const
{
    const QString folder = QDir(AppPaths::documents())
                               .filePath(QStringLiteral("accounts/") + storageKey() + QStringLiteral("/documents"));
    co_return AppPaths::ensureFolder(folder);
}

} // namespace pelorin
