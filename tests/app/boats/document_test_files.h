#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace pelorin::test {

// A one-page A4 PDF with a black bar across the top of a white page.
inline void writeTestPdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.fillRect(QRect(0, 0, 595, 120), Qt::black);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
    painter.drawText(QRect(40, 200, 500, 80), Qt::AlignLeft, QStringLiteral("Insurance Policy"));
}

inline void writeTestImage(const QString& path, const char* format)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(0, 90, 200));
    image.save(path, format);
}

} // namespace pelorin::test
