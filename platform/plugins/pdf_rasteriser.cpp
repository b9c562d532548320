/*
 * Loads one PDF when constructed and then renders single pages from it on request. The constructor
 * throws unless the document is ready, so the other methods can count on a loaded one. PDF bytes
 * are read through a buffer that lives as long as the object, while a path is handed to the
 * document directly.
 */
#include "platform/plugins/pdf_rasteriser.h"

#include <QFileInfo>
#include <QPainter>
#include <cmath>

namespace pelorin::plugins {

PdfRasteriser::PdfRasteriser(const Arguments& arguments)
{
    const QString path = arguments.text(QStringLiteral("path"));
    const QByteArray bytes = arguments.bytes(QStringLiteral("bytes"));
    // Equal means both were given or neither; exactly one source is accepted. Empty bytes count as
    // not given.
    if (path.isEmpty() == bytes.isEmpty())
        failArguments(QStringLiteral("Give the PDF as \"path\" or as \"bytes\"."));
    const QString password = arguments.text(QStringLiteral("password"));
    // Must come before load(), which needs the password to open the file.
    if (!password.isEmpty())
        m_document.setPassword(password);

    QPdfDocument::Error error = QPdfDocument::Error::None;
    if (!path.isEmpty()) {
        if (!QFileInfo(path).isFile())
            throw PluginFailure(QStringLiteral("not-found"),
                                QStringLiteral("File not found: %1").arg(QFileInfo(path).fileName()));
        m_displayName = QFileInfo(path).fileName();
        error = m_document.load(path);
    } else {
        // The document reads from the buffer after load() returns, so the buffer is a member and
        // is declared before the document, to be destroyed after it. This load() returns nothing,
        // hence the separate error().
        m_buffer.setData(bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
        error = m_document.error();
    }
    // Tested before the general case so that the caller can tell a password problem from a damaged
    // file.
    if (error == QPdfDocument::Error::IncorrectPassword)
        throw PluginFailure(QStringLiteral("pdf-password"), QStringLiteral("The PDF is protected by a password."));
    if (error != QPdfDocument::Error::None || m_document.status() != QPdfDocument::Status::Ready)
        throw PluginFailure(QStringLiteral("invalid-pdf"), QStringLiteral("The file is not a readable PDF."));
}

QImage PdfRasteriser::renderPage(int page, int width)
{
    if (page < 0 || page >= pageCount())
        throw PluginFailure(QStringLiteral("page-out-of-range"),
                            QStringLiteral("The PDF has no page %1; it has %2.").arg(page + 1).arg(pageCount()));
    // Checked before rendering, as the width decides how much memory the image takes.
    if (width < 1 || width > kWidestRender)
        failArguments(QStringLiteral("\"width\" must lie between 1 and %1.").arg(kWidestRender));
    const QSizeF points = m_document.pagePointSize(page);
    if (points.width() <= 0 || points.height() <= 0)
        throw PluginFailure(QStringLiteral("invalid-pdf"), QStringLiteral("The page has no size."));
    // A page of 595 x 842 points at width 1000 gets height 1415. A very flat page still gets one
    // pixel.
    const int height = std::max(1, int(std::lround(width * points.height() / points.width())));
    // Bounds the other side too: a narrow, long page could pass the width check and still need a
    // huge image. The limit is 32000 pixels.
    if (height > 4 * kWidestRender)
        failArguments(QStringLiteral("The page is too tall to render at this width."));
    const QImage drawn = m_document.render(page, QSize(width, height));
    if (drawn.isNull())
        throw PluginFailure(QStringLiteral("invalid-pdf"), QStringLiteral("The page could not be drawn."));
    // The page's ink comes with a transparent background; put it on white paper so it reads
    // the same on any theme.
    QImage paper(drawn.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, drawn);
    return paper;
}

// Writes into memory through a buffer on the returned array. An image that cannot be saved, such
// as a null one, gives empty bytes.
QByteArray PdfRasteriser::encodePng(const QImage& image)
{
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return png;
}

} // namespace pelorin::plugins
