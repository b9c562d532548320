/*
 * Answers the share channel by opening one ShareDialog per request and replying with its outcome()
 * when it finishes. Arguments that cannot be parsed are answered at once, without a dialog.
 */
#include "platform/engine/channel_names.h"
#include "platform/plugins/plugins.h"
#include "platform/plugins/share_dialog.h"

#include <QDesktopServices>

namespace pelorin::plugins {

void registerSharePlugin(engine::ChannelRegistry& registry)
{
    registry.setHandler(channels::kShare,
                        [](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
        if (method != channels::share::kShare)
            return reply(unimplemented(QStringLiteral("Share"), method));
        ShareRequest request;
        try {
            request = ShareRequest::parse(Arguments(arguments));
        } catch (const PluginFailure& failure) {
            return reply(failure.failure());
        }
        auto* dialog = new ShareDialog(std::move(request), &QDesktopServices::openUrl, dialogParent());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The finished signal arrives while the dialog still exists, so its outcome can be read
        // before WA_DeleteOnClose removes it.
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, reply] { reply(QVariant(dialog->outcome())); });
        dialog->open();
    });
}

} // namespace pelorin::plugins
