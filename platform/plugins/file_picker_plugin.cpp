/*
 * Maps the three file picker methods to a dialog kind and leaves the rest to openFileDialog, which
 * answers the reply once the user has decided.
 */
#include "platform/engine/channel_names.h"
#include "platform/plugins/file_dialog_request.h"
#include "platform/plugins/plugins.h"

namespace pelorin::plugins {

void registerFilePickerPlugin(engine::ChannelRegistry& registry)
{
    registry.setHandler(channels::kFilePicker,
                        [](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
        namespace names = channels::file_picker;
        FileDialogKind kind;
        if (method == names::kPickFiles)
            kind = FileDialogKind::OpenFiles;
        else if (method == names::kPickDirectory)
            kind = FileDialogKind::Directory;
        else if (method == names::kSaveFile)
            kind = FileDialogKind::Save;
        else
            return reply(unimplemented(QStringLiteral("File picker"), method));
        // Covers only what is thrown before the dialog is shown, chiefly bad arguments. Failures
        // after the user's choice arise later, from the event loop, and cannot reach this catch.
        try {
            openFileDialog(kind, FileDialogRequest::parse(Arguments(arguments)), reply);
        } catch (const PluginFailure& failure) {
            reply(failure.failure());
        }
    });
}

} // namespace pelorin::plugins
