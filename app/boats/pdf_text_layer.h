#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace pelorin {

// The text layer of a PDF: every page's plain text, first to last, joined by line breaks.
struct PdfTextLayer {
    std::optional<QString> text; // none when the bytes are not a readable PDF
    QString error; // the PDF reader's reason when there is no text
};
PdfTextLayer pdfTextLayer(const QByteArray& bytes);

} // namespace pelorin
