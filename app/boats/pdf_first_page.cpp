/*
 * Renders the first page of an in-memory PDF into an opaque image; the byte buffer and the
 * document live only for the one call.
 */
#include "app/boats/pdf_first_page.h"

#include "app/core/diagnostics.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

namespace pelorin {

std::optional<QImage> pdfFirstPage(const QByteArray& bytes)
{
    // Declared before the document, so it is destroyed after it and outlives its reader.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1) {
        debugLine(QStringLiteral("PDF thumbnail (mobile) error: the PDF could not be read"));
        document.close();
        return std::nullopt;
    }
    const QSizeF points = document.pagePointSize(0);
    // Sizes are rounded to whole pixels: a page of 595 by 842 points is rendered at 1190 by 1684.
    const QImage rendered = document.render(0, QSize(qRound(points.width() * 2), qRound(points.height() * 2)));
    document.close();
    if (rendered.isNull()) {
        debugLine(QStringLiteral("PDF thumbnail (mobile): empty render"));
        return std::nullopt;
    }
    // The renderer leaves the paper transparent; a page is shown on white.
    QImage page(rendered.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, rendered);
    painter.end();
    return page;
}

} // namespace pelorin
