#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace pelorin {

// The limits a picked CV PDF must keep before anything reaches the drive.
inline constexpr qint64 kMaritimeCvPdfMinBytes = 5;
inline constexpr qint64 kMaritimeCvPdfMaxBytes = 5242880;

// 5 bytes to 5 MiB, a name ending in ".pdf" in any letter case, and "%PDF-" at the start.
bool isMaritimeCvPdf(const QString& fileName, const QByteArray& bytes);

// Two drive e-mails name the same account whatever their letter case and outer spaces.
bool sameDriveEmail(const QString& first, const QString& second);

// The viewer's and the file row's title: the name as picked, else "Maritime CV.pdf".
QString maritimeCvPdfTitle(const std::optional<QString>& pdfName);

// What a replacement knows once its save has ended.
struct MaritimeCvPdfReplacement {
    std::optional<QString> previousId;
    std::optional<QString> previousEmail;
    QString newId;
    QString driveEmail;
    // The save wrote the local copy that holds the new id; otherwise the CV still points to
    // the previous file, which must stay.
    bool savedLocally = false;
};

// The previous file goes only when it is another file of the same drive account and the CV no
// longer points to it.
bool removesPreviousMaritimeCvPdf(const MaritimeCvPdfReplacement& replacement);

} // namespace pelorin
