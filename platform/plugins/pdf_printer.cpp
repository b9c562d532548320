/*
 * Prints a PDF by drawing each page as an image on the printer's sheets. The page range is settled
 * and checked before the painter starts, so a bad range fails without starting a job. The pages
 * are then put in print order and drawn copy by copy, and each failure leaves as a PluginFailure.
 */
#include "platform/plugins/pdf_printer.h"

#include "platform/plugins/plugin_support.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace pelorin::plugins {

namespace {

// Enough for print, and keeps a page's image in the tens of megabytes at most.
constexpr double kRenderDpi = 300.0;

[[noreturn]] void failPrint(const QString& message)
{
    throw PluginFailure(QStringLiteral("print-failed"), message);
}

// Renders one page and centres it in the area without distorting it. A page without a size draws
// nothing and leaves its sheet blank.
void drawPage(QPdfDocument& document, int page, QPainter& painter, const QSizeF& area, int printerDpi)
{
    const QSizeF points = document.pagePointSize(page);
    if (points.width() <= 0 || points.height() <= 0)
        return;
    const double dpi = std::min(kRenderDpi, double(printerDpi));
    // Page sizes are in points, 72 to the inch: at 300 dpi a page of 595 x 842 points becomes 2479
    // x 3508 pixels. The lower bound of 1 keeps a tiny page from rounding to an empty image.
    const QSize pixels(std::max(1, int(std::lround(points.width() * dpi / 72.0))),
                       std::max(1, int(std::lround(points.height() * dpi / 72.0))));
    const QImage image = document.render(page, pixels);
    if (image.isNull())
        failPrint(QStringLiteral("Page %1 could not be drawn.").arg(page + 1));
    // The smaller ratio makes both sides fit. A page of 600 x 800 in an area of 1200 x 1200 gets
    // scale 1.5, so it is 900 x 1200 and starts 150 from the left.
    const double scale = std::min(area.width() / points.width(), area.height() / points.height());
    const QSizeF size = points * scale;
    const QRectF target(QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
    painter.drawImage(target, image);
}

} // namespace

int printPdfDocument(QPdfDocument& document, QPrinter& printer)
{
    const int count = document.pageCount();
    int first = 0;
    int last = count - 1;
    // The printer counts pages from 1 and the document from 0. With 10 pages, a range of 3 to 99
    // gives 2 to 9. An end of 0 means up to the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count) - 1;
    }
    // Also reached when the range starts past the document's end.
    if (count == 0 || first > last)
        failPrint(QStringLiteral("No page of the document lies in the chosen range."));

    QList<int> pages;
    for (int page = first; page <= last; ++page)
        pages.append(page);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    // Some outputs (a PDF file) cannot make copies themselves.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());

    QPainter painter;
    if (!painter.begin(&printer))
        failPrint(QStringLiteral("The printer could not be started."));
    const QSizeF area = printer.pageRect(QPrinter::DevicePixel).size();
    bool firstSheet = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int page : pages) {
            // begin() has already opened the first sheet; calling newPage() before it would put
            // out a blank one.
            if (!firstSheet && !printer.newPage())
                failPrint(QStringLiteral("The printer stopped at page %1.").arg(page + 1));
            firstSheet = false;
            drawPage(document, page, painter, area, printer.resolution());
        }
    }
    if (!painter.end())
        failPrint(QStringLiteral("The print job could not be finished."));
    return int(pages.size()) * copies;
}

} // namespace pelorin::plugins
