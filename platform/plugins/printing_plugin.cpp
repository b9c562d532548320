/*
 * Serves the printing channel's two methods: one prints a PDF through the system print dialog, the
 * other writes its bytes through a save dialog. The handler checks the method name, then starts
 * the matching function, which opens its dialog and returns; the reply is sent later from the
 * dialog's callback. Failures thrown before the dialog is open are caught in the handler.
 */
#include "platform/engine/channel_names.h"
#include "platform/plugins/file_dialog_request.h"
#include "platform/plugins/pdf_printer.h"
#include "platform/plugins/pdf_rasteriser.h"
#include "platform/plugins/plugins.h"

#include <QPrintDialog>
#include <QPageSize>
#include <QPrinter>
#include <memory>

// The print dialog opens with open(), answered from the event loop like the file dialogs.

namespace pelorin::plugins {

namespace {

void printWithDialog(const Arguments& arguments, const engine::ChannelReply& reply)
{
    // Both objects are shared with the lambda below, because this function returns while the
    // dialog is still open and the dialog works on the printer through a plain pointer.
    auto pdf = std::make_shared<PdfRasteriser>(arguments);
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QString jobName = arguments.text(QStringLiteral("jobName"));
    // The job is named by the first of these that is not empty: "jobName", the document's display
    // name, "Pelorin".
    if (jobName.isEmpty())
        jobName = pdf->displayName().isEmpty() ? QStringLiteral("Pelorin") : pdf->displayName();
    printer->setDocName(jobName);
    // The viewer's paper choice; the dialog still lets the user change it.
    const QString paper = arguments.text(QStringLiteral("paper"));
    if (paper == QLatin1String("letter"))
        printer->setPageSize(QPageSize(QPageSize::Letter));
    else if (paper == QLatin1String("a4"))
        printer->setPageSize(QPageSize(QPageSize::A4));

    auto* dialog = new QPrintDialog(printer.get(), dialogParent());
    dialog->setObjectName(QStringLiteral("pelorinPrintDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Limits the page range the user can enter to the pages the document has.
    dialog->setMinMax(1, pdf->pageCount());
    QObject::connect(dialog, &QPrintDialog::finished, dialog, [pdf, printer, reply](int result) {
        if (result != QDialog::Accepted)
            return reply(QVariant(false));
        // The handler's try block was left long ago, so its catch cannot see what is thrown here;
        // answer() is given the reply together with the work.
        answer(reply, [&]() -> QVariant {
            printPdfDocument(pdf->document(), *printer);
            return true;
        });
    });
    dialog->open();
}

// The desktop's share of a PDF: a save dialog on the suggested name, in the folder asked for
// (else where the file dialogs start); true once written.
void shareWithSaveDialog(const Arguments& arguments, const engine::ChannelReply& reply)
{
    FileDialogRequest request;
    request.fileName = arguments.text(QStringLiteral("filename"));
    // Both separators are refused on every platform, so "reports/a.pdf" and "reports\a.pdf" both
    // fail.
    if (request.fileName.contains(QLatin1Char('/')) || request.fileName.contains(QLatin1Char('\\')))
        failArguments(QStringLiteral("\"filename\" must be a plain file name."));
    request.extensions = {QStringLiteral("pdf")};
    request.initialDirectory = arguments.text(QStringLiteral("initialDirectory"));
    request.bytes = arguments.bytes(QStringLiteral("bytes"));
    request.hasBytes = true;
    openFileDialog(FileDialogKind::Save, request, [reply](engine::ChannelResult result) {
        // A value is the chosen path, turned into true, or false when it is empty; a failure is
        // passed on unchanged.
        if (const QVariant* path = std::get_if<QVariant>(&result))
            return reply(QVariant(!path->toString().isEmpty()));
        reply(std::move(result));
    });
}

} // namespace

void registerPrintingPlugin(engine::ChannelRegistry& registry)
{
    registry.setHandler(channels::kPrinting,
                        [](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
        // Unknown methods are answered before the arguments are looked at.
        if (method != channels::printing::kPrintPdf && method != channels::printing::kSharePdf)
            return reply(unimplemented(QStringLiteral("Printing"), method));
        try {
            if (method == channels::printing::kSharePdf)
                shareWithSaveDialog(Arguments(arguments), reply);
            else
                printWithDialog(Arguments(arguments), reply);
        } catch (const PluginFailure& failure) {
            reply(failure.failure());
        }
    });
}

} // namespace pelorin::plugins
