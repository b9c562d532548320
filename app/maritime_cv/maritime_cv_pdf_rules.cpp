/*
 * Answers yes-or-no questions about a CV's PDF and picks its title, from the arguments alone and
 * without touching the drive.
 */
#include "app/maritime_cv/maritime_cv_pdf_rules.h"

namespace pelorin {

bool isMaritimeCvPdf(const QString& fileName, const QByteArray& bytes)
{
    return bytes.size() >= kMaritimeCvPdfMinBytes && bytes.size() <= kMaritimeCvPdfMaxBytes
        && fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) && bytes.startsWith("%PDF-");
}

bool sameDriveEmail(const QString& first, const QString& second)
{
    return first.trimmed().toLower() == second.trimmed().toLower();
}

QString maritimeCvPdfTitle(const std::optional<QString>& pdfName)
{
    return pdfName && !pdfName->isEmpty() ? *pdfName : QStringLiteral("Maritime CV.pdf");
}

bool removesPreviousMaritimeCvPdf(const MaritimeCvPdfReplacement& replacement)
{
    // Both the previous id and its e-mail must be known, so a CV that lacks the e-mail keeps its
    // old file; each optional is tested before it is read.
    return replacement.savedLocally && replacement.previousId && !replacement.previousId->isEmpty()
        && *replacement.previousId != replacement.newId && replacement.previousEmail
        && sameDriveEmail(*replacement.previousEmail, replacement.driveEmail);
}

} // namespace pelorin
