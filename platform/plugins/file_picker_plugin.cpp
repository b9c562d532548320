#include "platform/engine/channel_names.h"
#include "platform/plugins/file_dialog_request.h"
#include "platform/plugins/plugins.h"

#include <QFileDialog>

// File dialogs open with QFileDialog::open(): window-modal and answered from the event loop,
// so no nested loop runs while the user chooses.

namespace pelorin::plugins {

namespace {

enum class DialogKind { OpenFiles, Directory, Save };

void openFileDialog(DialogKind kind, const FileDialogRequest& request, const engine::ChannelReply& reply)
{
    auto* dialog = new QFileDialog(dialogParent(), request.title);
    dialog->setObjectName(QStringLiteral("pelorinFileDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!request.initialDirectory.isEmpty())
        dialog->setDirectory(request.initialDirectory);
    if (const QString filter = request.nameFilter(); !filter.isEmpty() && kind != DialogKind::Directory)
        dialog->setNameFilter(filter);
    switch (kind) {
    case DialogKind::OpenFiles:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        break;
    case DialogKind::Directory:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    case DialogKind::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (!request.extensions.isEmpty())
            dialog->setDefaultSuffix(request.extensions.first());
        if (!request.fileName.isEmpty())
            dialog->selectFile(request.fileName);
        break;
    }
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, kind, request, reply](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty()) {
            reply(QVariant());
            return;
        }
        answer(reply, [&]() -> QVariant {
            if (kind == DialogKind::OpenFiles)
                return chosen;
            if (kind == DialogKind::Save && request.hasBytes)
                writeFileAtomically(chosen.first(), request.bytes);
            return chosen.first();
        });
    });
    dialog->open();
}

} // namespace

void registerFilePickerPlugin(engine::ChannelRegistry& registry)
{
    registry.setHandler(channels::kFilePicker, [](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
        namespace names = channels::file_picker;
        DialogKind kind;
        if (method == names::kPickFiles)
            kind = DialogKind::OpenFiles;
        else if (method == names::kPickDirectory)
            kind = DialogKind::Directory;
        else if (method == names::kSaveFile)
            kind = DialogKind::Save;
        else
            return reply(unimplemented(QStringLiteral("File picker"), method));
        try {
            openFileDialog(kind, FileDialogRequest::parse(Arguments(arguments)), reply);
        } catch (const PluginFailure& failure) {
            reply(failure.failure());
        }
    });
}

} // namespace pelorin::plugins
