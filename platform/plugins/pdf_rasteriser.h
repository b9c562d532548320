#pragma once

#include "platform/plugins/plugin_support.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>

namespace pelorin::plugins {

// One loaded PDF, from a file or from bytes, that renders its pages to images.
// Every failure is a PluginFailure with the PDF channel's codes.
class PdfRasteriser {
public:
    // {path} or {bytes}, with password? beside it.
    explicit PdfRasteriser(const Arguments& arguments);
    PdfRasteriser(const PdfRasteriser&) = delete;
    PdfRasteriser& operator=(const PdfRasteriser&) = delete;

    QPdfDocument& document() { return m_document; }
    int pageCount() const { return m_document.pageCount(); }
    // A name for windows and print jobs: the file's name, or empty for bytes.
    const QString& displayName() const { return m_displayName; }

    // The page (from 0) at width pixels on white, its height following the page's proportions.
    QImage renderPage(int page, int width);
    static QByteArray encodePng(const QImage& image);

    static constexpr int kWidestRender = 8000;

private:
    QBuffer m_buffer;
    QPdfDocument m_document;
    QString m_displayName;
};

} // namespace pelorin::plugins
