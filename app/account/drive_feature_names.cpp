/*
 * Pure string functions that derive drive names and a property key from their arguments. Folders
 * are found again by name, so changing a folder format makes findOrCreateFolder create new folders
 * beside the old ones.
 */
#include "app/account/drive_feature_names.h"

#include <QRegularExpression>
#include <array>

namespace pelorin::DriveFeatureNames {

// Names other than kListingDraftsFile get the CV key, unknown ones included.
QString privateSnapshotOwnerKey(const QString& fileName)
{
    return fileName == kListingDraftsFile ? QStringLiteral("listingDraftsUid") : QStringLiteral("maritimeCvUid");
}

QString cvPdfName(const QString& uploadName)
{
    static const QRegularExpression unsafe(QStringLiteral("[^a-zA-Z0-9._-]"));
    QString cleaned = uploadName.trimmed();
    cleaned.replace(unsafe, QStringLiteral("_"));
    // "my cv.PDF" gives "my_cv.PDF"; "cv.doc" and an empty name give the default.
    return cleaned.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? cleaned : QStringLiteral("Maritime_CV.pdf");
}

QString receiptBoatFolder(const QString& boatName, const QString& boatUuid)
{
    QString name = boatName.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('-'));
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    // The uuid keeps boats of the same name apart: "Sea/Star" with "u1" gives "Sea-Star (u1)".
    return name + QStringLiteral(" (") + boatUuid + QLatin1Char(')');
}

QString receiptMonthFolder(const QDate& date)
{
    static const std::array<QString, 12> months{
        QStringLiteral("Ιανουάριος"), QStringLiteral("Φεβρουάριος"), QStringLiteral("Μάρτιος"),
        QStringLiteral("Απρίλιος"),   QStringLiteral("Μάιος"),       QStringLiteral("Ιούνιος"),
        QStringLiteral("Ιούλιος"),    QStringLiteral("Αύγουστος"),   QStringLiteral("Σεπτέμβριος"),
        QStringLiteral("Οκτώβριος"),  QStringLiteral("Νοέμβριος"),   QStringLiteral("Δεκέμβριος")};
    // The date must be valid: month() runs from 1 to 12, the array from 0 to 11.
    return QStringLiteral("%1 - %2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(months[size_t(date.month() - 1)]);
}

QString receiptFileName(qint64 microsSinceEpoch, const QString& fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QString::number(microsSinceEpoch) + QLatin1Char('_') + name;
}

} // namespace pelorin::DriveFeatureNames
