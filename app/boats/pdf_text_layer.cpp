/*
 * Reads the plain text of a PDF by way of a temporary file, and hands failures back as a sentence
 * in the result.
 */
#include "app/boats/pdf_text_layer.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryFile>

namespace pelorin {

namespace {

// Errors without a case of their own share the general sentence at the end.
QString readerError(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("PDF file not found.");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("The file is not a valid PDF.");
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("The PDF is password protected.");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("The PDF's security scheme is not supported.");
    default:
        return QStringLiteral("The PDF could not be read.");
    }
}

} // namespace

PdfTextLayer pdfTextLayer(const QByteArray& bytes)
{
    // Loaded from a file so that the reader finishes before returning (a device loads lazily).
    QTemporaryFile file;
    // A short write or a failed flush counts as a failure, because the reader opens the file by
    // name and sees only what has been written out.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return {std::nullopt, QStringLiteral("The PDF could not be read.")};
    QPdfDocument document;
    const QPdfDocument::Error error = document.load(file.fileName());
    if (error != QPdfDocument::Error::None) {
        document.close();
        return {std::nullopt, readerError(error)};
    }
    QStringList pages;
    // A page without text still adds an empty string: pages "A", "" and "B" give "A", an empty
    // line and "B".
    for (int page = 0; page < document.pageCount(); ++page)
        pages << document.getAllText(page).text();
    document.close();
    return {pages.join(QLatin1Char('\n')), QString()};
}

} // namespace pelorin
