#include "platform/engine/channel_names.h"
#include "platform/plugins/pdf_printer.h"
#include "platform/plugins/pdf_rasteriser.h"
#include "platform/plugins/plugins.h"

#include <QPrintDialog>
#include <QPrinter>
#include <memory>

// The print dialog opens with open(), answered from the event loop like the file dialogs.

namespace pelorin::plugins {

namespace {

void printWithDialog(const Arguments& arguments, const engine::ChannelReply& reply)
{
    auto pdf = std::make_shared<PdfRasteriser>(arguments);
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QString jobName = arguments.text(QStringLiteral("jobName"));
    if (jobName.isEmpty())
        jobName = pdf->displayName().isEmpty() ? QStringLiteral("Pelorin") : pdf->displayName();
    printer->setDocName(jobName);

    auto* dialog = new QPrintDialog(printer.get(), dialogParent());
    dialog->setObjectName(QStringLiteral("pelorinPrintDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinMax(1, pdf->pageCount());
    QObject::connect(dialog, &QPrintDialog::finished, dialog, [pdf, printer, reply](int result) {
        if (result != QDialog::Accepted)
            return reply(QVariant(false));
        answer(reply, [&]() -> QVariant {
            printPdfDocument(pdf->document(), *printer);
            return true;
        });
    });
    dialog->open();
}

} // namespace

void registerPrintingPlugin(engine::ChannelRegistry& registry)
{
    registry.setHandler(channels::kPrinting, [](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
        if (method != channels::printing::kPrintPdf)
            return reply(unimplemented(QStringLiteral("Printing"), method));
        try {
            printWithDialog(Arguments(arguments), reply);
        } catch (const PluginFailure& failure) {
            reply(failure.failure());
        }
    });
}

} // namespace pelorin::plugins
