/*
 * Answers the PDF channel: it counts pages, renders one page to PNG bytes, or opens a viewer
 * window. Each call loads the PDF anew from its own arguments, so no document is shared between
 * calls.
 */
#include "platform/engine/channel_names.h"
#include "platform/plugins/pdf_rasteriser.h"
#include "platform/plugins/pdf_viewer_window.h"
#include "platform/plugins/plugins.h"

namespace pelorin::plugins {

void registerPdfPlugin(engine::ChannelRegistry& registry)
{
    registry.setHandler(channels::kPdf,
                        [](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
        namespace names = channels::pdf;
        // Checked before the PDF is loaded, so an unknown method gets this answer whatever its
        // arguments are.
        if (method != names::kPageCount && method != names::kRenderPage && method != names::kOpenViewer)
            return reply(unimplemented(QStringLiteral("PDF"), method));
        answer(reply, [&]() -> QVariant {
            const Arguments args(arguments);
            auto pdf = std::make_unique<PdfRasteriser>(args);
            if (method == names::kPageCount)
                return pdf->pageCount();
            if (method == names::kRenderPage) {
                // The fallbacks lie outside the accepted ranges, so a missing "page" or "width"
                // fails in renderPage().
                const QImage image = pdf->renderPage(args.integer(QStringLiteral("page"), -1),
                                                     args.integer(QStringLiteral("width"), 0));
                return QVariantMap{{QStringLiteral("bytes"), PdfRasteriser::encodePng(image)},
                                   {QStringLiteral("width"), image.width()},
                                   {QStringLiteral("height"), image.height()}};
            }
            // The window takes over the loaded PDF and frees itself on close, so nothing here
            // keeps the pointer.
            auto* window = new PdfViewerWindow(std::move(pdf), args.text(QStringLiteral("title")));
            window->show();
            window->raise();
            window->activateWindow();
            return {};
        });
    });
}

} // namespace pelorin::plugins
