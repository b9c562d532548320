/*
 * Checks that PDF documents can be counted, rendered, viewed and printed, both through
 * PdfRasteriser directly and through calls on a method channel registry. Input is built in memory
 * by twoPagePdf and handed over either as raw bytes or as a file under the test's root folder.
 * Refusals are compared by their code, which failureCode takes from the thrown PluginFailure. The
 * viewer and the print dialog are not returned by the channel, so the tests look for them among
 * the application's top-level widgets and close them again.
 */
#include "platform/engine/method_channel_registry.h"
#include "platform/engine/channel_names.h"
#include "platform/plugins/pdf_printer.h"
#include "platform/plugins/pdf_rasteriser.h"
#include "platform/plugins/plugins.h"
#include "tests/platform/plugins/plugin_test_support.h"
#include "tests/support/test_environment.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QApplication>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

using namespace pelorin;
using plugins::PdfRasteriser;
using plugins::PluginFailure;
using test::callChannel;

namespace {

// Two A4 pages: the first black in its top-left quarter, the second landscape and blank.
QByteArray twoPagePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Size and margins are set before the painter starts, so they hold for the first page. With
    // zero margins the viewport is the whole sheet, and half its width and height is a true
    // quarter of the page.
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const QRect page = painter.viewport();
    painter.fillRect(QRect(0, 0, page.width() / 2, page.height() / 2), Qt::black);
    // A layout change on a running painter takes effect with the next page, so this has to come
    // before newPage.
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.newPage();
    painter.drawText(100, 100, QStringLiteral("second"));
    // Ending the painter writes the closing part of the PDF into the buffer. Without it the bytes
    // returned below would be an incomplete document.
    painter.end();
    return bytes;
}

// Takes the extra arguments by value, so the caller's map stays as it was. An entry already called
// "bytes" would be replaced.
QVariantMap fromBytes(const QByteArray& bytes, QVariantMap more = {})
{
    more.insert(QStringLiteral("bytes"), bytes);
    return more;
}

// Runs the work and returns the code of the PluginFailure it throws. Work that finishes normally
// gives an empty string, so a refusal that did not happen shows up as a mismatch. Other exceptions
// pass through.
QString failureCode(const std::function<void()>& work)
{
    try {
        work();
    } catch (const PluginFailure& failure) {
        return failure.failure().code;
    }
    return {};
}

} // namespace

class PdfTest : public test::TestEnvironment {
protected:
    // The file is closed when this returns, so its content is on disk before the caller uses the
    // path.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = root() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(PdfTest, PagesRenderAtTheAskedWidthWithThePagesProportions)
{
    const QString path = writeFile(QStringLiteral("two.pdf"), twoPagePdf());
    // Both ways of naming a source, bytes and path, must give the same results.
    for (const QVariantMap& source : {fromBytes(twoPagePdf()), QVariantMap{{QStringLiteral("path"), path}}}) {
        PdfRasteriser pdf{plugins::Arguments(source)};
        ASSERT_EQ(pdf.pageCount(), 2);

        // A4 measures 210 by 297 mm, so a width of 210 gives one pixel per millimetre and a height
        // of 297. The black quarter then ends near x 105 and y 148, which puts (20, 20) inside it
        // and (190, 280) outside.
        const QImage portrait = pdf.renderPage(0, 210);
        EXPECT_EQ(portrait.size(), QSize(210, 297));
        EXPECT_LT(qGray(portrait.pixel(20, 20)), 60); // inside the black quarter
        EXPECT_GT(qGray(portrait.pixel(190, 280)), 200); // outside it

        const QImage landscape = pdf.renderPage(1, 297);
        EXPECT_EQ(landscape.size(), QSize(297, 210));

        const QImage decoded = QImage::fromData(PdfRasteriser::encodePng(portrait), "PNG");
        EXPECT_EQ(decoded.size(), portrait.size());
    }
}

TEST_F(PdfTest, BadDocumentsPagesAndWidthsAreRefusedWithTheirCodes)
{
    const QString garbage = writeFile(QStringLiteral("garbage.pdf"), "not a pdf at all");
    using Map = QVariantMap;
    // Each case builds its own rasteriser inside the function, so a refusal by the constructor and
    // one by renderPage are caught alike. Pages count from zero: in a two-page document, page 2 is
    // the first one that does not exist.
    const struct {
        const char* what;
        std::function<void()> work;
        const char* code;
    } cases[] = {
        {"missing file", [&] { PdfRasteriser{plugins::Arguments(Map{{"path", root() + "/none.pdf"}})}; }, "not-found"},
        {"garbage file", [&] { PdfRasteriser{plugins::Arguments(Map{{"path", garbage}})}; }, "invalid-pdf"},
        {"garbage bytes", [&] { PdfRasteriser{plugins::Arguments(fromBytes("%PDF-1.4 broken"))}; }, "invalid-pdf"},
        {"no source", [&] { PdfRasteriser{plugins::Arguments(Map{})}; }, "bad-arguments"},
        {"two sources", [&] { PdfRasteriser{plugins::Arguments(fromBytes(twoPagePdf(), {{"path", garbage}}))}; },
         "bad-arguments"},
        {"page after the last", [&] { PdfRasteriser(plugins::Arguments(fromBytes(twoPagePdf()))).renderPage(2, 100); },
         "page-out-of-range"},
        {"negative page", [&] { PdfRasteriser(plugins::Arguments(fromBytes(twoPagePdf()))).renderPage(-1, 100); },
         "page-out-of-range"},
        {"zero width", [&] { PdfRasteriser(plugins::Arguments(fromBytes(twoPagePdf()))).renderPage(0, 0); },
         "bad-arguments"},
        {"huge width", [&] { PdfRasteriser(plugins::Arguments(fromBytes(twoPagePdf()))).renderPage(0, 9000); },
         "bad-arguments"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureCode(c.work), QString::fromLatin1(c.code)) << c.what;
}

TEST_F(PdfTest, TheChannelCountsAndRendersPages)
{
    engine::MethodChannelRegistry registry;
    plugins::registerPdfPlugin(registry);
    const QByteArray pdf = twoPagePdf();

    // The value is read without waiting, so the handler has to reply before callChannel returns. A
    // missing reply would give an invalid QVariant and fail the comparison.
    EXPECT_EQ(callChannel(registry, channels::kPdf, channels::pdf::kPageCount, fromBytes(pdf))->value(), QVariant(2));

    // Page 1 is the landscape one. At 400 pixels wide its height is 400 * 210 / 297 = 282.8,
    // rounded to 283.
    auto rendered = callChannel(registry, channels::kPdf, channels::pdf::kRenderPage,
                                fromBytes(pdf, {{QStringLiteral("page"), 1}, {QStringLiteral("width"), 400}}));
    const QVariantMap answer = rendered->value().toMap();
    EXPECT_EQ(answer.value(QStringLiteral("width")).toInt(), 400);
    EXPECT_EQ(answer.value(QStringLiteral("height")).toInt(), 283);
    EXPECT_EQ(QImage::fromData(answer.value(QStringLiteral("bytes")).toByteArray(), "PNG").size(), QSize(400, 283));

    auto wrongKind = callChannel(registry, channels::kPdf, channels::pdf::kRenderPage,
                                 fromBytes(pdf, {{QStringLiteral("page"), QStringLiteral("first")}}));
    EXPECT_EQ(wrongKind->code(), QStringLiteral("bad-arguments"));

    auto viewer = callChannel(registry, channels::kPdf, channels::pdf::kOpenViewer,
                              fromBytes(pdf, {{QStringLiteral("title"), QStringLiteral("Muster list")}}));
    EXPECT_FALSE(viewer->failed());
    QWidget* window = nullptr;
    // The window is recognised by its object name. Hidden widgets are passed over, so a viewer
    // that was closed but not yet deleted does not count.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("pdfViewerWindow") && widget->isVisible())
            window = widget;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Muster list"));
    EXPECT_EQ(window->findChild<QPdfView*>(QStringLiteral("pdfView"))->document()->pageCount(), 2);
    window->close();
}

TEST_F(PdfTest, PrintingPutsTheChosenPagesAndCopiesOnThePrinter)
{
    // A from of 0 means no range is set. The expected count is the pages in range times the
    // copies: page 1 twice gives 2, while 2 to 9 is cut to page 2 alone and gives 1.
    const struct {
        int from, to, copies, expectedPages;
    } cases[] = {
        {0, 0, 1, 2}, // the whole document
        {2, 2, 1, 1},
        {1, 1, 2, 2},
        {2, 9, 1, 1}, // a range beyond the end stops at the last page
    };
    for (const auto& c : cases) {
        PdfRasteriser pdf{plugins::Arguments(fromBytes(twoPagePdf()))};
        // The name carries the case's numbers, as in printed-2-9-1.pdf, so no case can read the
        // output of another.
        const QString output = root() + QStringLiteral("/printed-%1-%2-%3.pdf").arg(c.from).arg(c.to).arg(c.copies);
        QPrinter printer(QPrinter::ScreenResolution); // small page images keep the test quick
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        printer.setCopyCount(c.copies);
        if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
        }
        // The file is loaded while the printer still exists, so printPdfDocument itself has to
        // finish the output before it returns.
        EXPECT_EQ(plugins::printPdfDocument(pdf.document(), printer), c.expectedPages);

        QPdfDocument printed;
        ASSERT_EQ(printed.load(output), QPdfDocument::Error::None);
        EXPECT_EQ(printed.pageCount(), c.expectedPages) << c.from << "-" << c.to << " x" << c.copies;
    }

    PdfRasteriser pdf{plugins::Arguments(fromBytes(twoPagePdf()))};
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(root() + QStringLiteral("/none.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    // Unlike 2 to 9 above, this range starts after the last page, so nothing is left to print and
    // the call fails.
    printer.setFromTo(5, 6);
    EXPECT_EQ(failureCode([&] { plugins::printPdfDocument(pdf.document(), printer); }), QStringLiteral("print-failed"));
}

TEST_F(PdfTest, ThePrintDialogOpensOnThePaperTheCallerChose)
{
    engine::MethodChannelRegistry registry;
    plugins::registerPrintingPlugin(registry);
    // Two sizes are tried because one alone could match by being the printer's default.
    const struct {
        const char* paper;
        QPageSize::PageSizeId expected;
    } cases[] = {{"letter", QPageSize::Letter}, {"a4", QPageSize::A4}};
    for (const auto& c : cases) {
        auto call = callChannel(registry, channels::kPrinting, channels::printing::kPrintPdf,
                                fromBytes(twoPagePdf(), {{QStringLiteral("paper"), QString::fromLatin1(c.paper)}}));
        QPrintDialog* dialog = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("pelorinPrintDialog") && widget->isVisible())
                dialog = qobject_cast<QPrintDialog*>(widget);
        ASSERT_NE(dialog, nullptr) << c.paper;
        EXPECT_EQ(dialog->printer()->pageLayout().pageSize().id(), c.expected) << c.paper;
        // Cancelling is an ordinary answer of false, not a failure. An unanswered or failed call
        // would give an invalid QVariant, which does not equal false.
        dialog->reject();
        EXPECT_EQ(call->value(), QVariant(false)) << c.paper;
    }
}
