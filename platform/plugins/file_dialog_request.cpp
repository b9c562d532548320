/*
 * Turns the arguments of a file dialog call into a Qt dialog and its outcome into a reply. The
 * arguments are checked first, so a bad one throws before a window exists. openFileDialog then
 * configures a QFileDialog, shows it without blocking and returns; the reply is given later, from
 * the dialog's finished signal. An accepted dialog updates the remembered folder, which is shared
 * by the dialogs of the whole process, and a save with bytes writes them before answering.
 */
#include "platform/plugins/file_dialog_request.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace pelorin::plugins {

namespace {

// Where the last accepted dialog was; a dialog given no folder opens there.
QString& lastChosenFolder()
{
    // Lives as long as the process and is not stored, so the first dialog after a start finds it
    // empty and falls through to Documents or home.
    static QString folder;
    return folder;
}

bool fileDialogFolderExists(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

} // namespace

// Throws through failArguments at the first bad value, so a caller must be ready for PluginFailure
// and gets either a fully checked request or none.
FileDialogRequest FileDialogRequest::parse(const Arguments& arguments)
{
    FileDialogRequest request;
    request.title = arguments.text(QStringLiteral("title"));
    request.allowMultiple = arguments.flag(QStringLiteral("allowMultiple"), false);
    request.initialDirectory = arguments.text(QStringLiteral("initialDirectory"));
    request.fileName = arguments.text(QStringLiteral("fileName"));
    // The name is handed to selectFile(), where a separator or a dot name could move the dialog
    // out of the start folder. Both slash kinds are refused on every platform.
    if (request.fileName.contains(QLatin1Char('/')) || request.fileName.contains(QLatin1Char('\\'))
        || request.fileName == QLatin1String(".") || request.fileName == QLatin1String(".."))
        failArguments(QStringLiteral("\"fileName\" must be a plain file name."));
    // Kept apart from the bytes themselves, so that a present but empty value still writes an
    // empty file, while an absent one only returns the chosen path.
    request.hasBytes = arguments.has(QStringLiteral("bytes"));
    request.bytes = arguments.bytes(QStringLiteral("bytes"));
    // Extensions end up inside a filter pattern, so only plain ones are accepted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    for (QString extension : arguments.textList(QStringLiteral("extensions"))) {
        // Only one leading dot is dropped: ".PDF" ends as "pdf", and a later "pdf" is then skipped
        // as a duplicate, while "tar.gz" fails on its inner dot.
        if (extension.startsWith(QLatin1Char('.')))
            extension.remove(0, 1);
        if (!plain.match(extension).hasMatch())
            failArguments(QStringLiteral("Invalid file extension: %1").arg(extension));
        extension = extension.toLower();
        if (!request.extensions.contains(extension))
            request.extensions.append(extension);
    }
    return request;
}

// Each extension gives a lower-case and an upper-case pattern, since matching may be
// case-sensitive; a mixed spelling such as "Pdf" is not listed.
QString FileDialogRequest::nameFilter() const
{
    if (extensions.isEmpty())
        return {};
    QStringList labels;
    QStringList patterns;
    for (const QString& extension : extensions) {
        labels.append(extension.toUpper());
        patterns.append(QStringLiteral("*.") + extension);
        patterns.append(QStringLiteral("*.") + extension.toUpper());
    }
    return QStringLiteral("%1 (%2)").arg(labels.join(QStringLiteral(", ")), patterns.join(QLatin1Char(' ')));
}

// Each candidate is tested again at every call, because a folder remembered from an earlier dialog
// may have been removed or unmounted since.
QString fileDialogStartFolder(const QString& requested)
{
    if (fileDialogFolderExists(requested))
        return QFileInfo(requested).absoluteFilePath();
    if (fileDialogFolderExists(lastChosenFolder()))
        return lastChosenFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return fileDialogFolderExists(documents) ? documents : QDir::homePath();
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place only at commit(). If opening,
    // writing or committing fails, an existing file at path keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PluginFailure(QStringLiteral("write-failed"),
                            QStringLiteral("The file could not be saved: %1").arg(file.errorString()));
}

// The dialog opens with QFileDialog::open(): window-modal and answered from the event loop, so
// no nested loop runs while the user chooses.
QFileDialog* openFileDialog(FileDialogKind kind, const FileDialogRequest& request, const engine::ChannelReply& reply,
                            QWidget* parent)
{
    auto* dialog = new QFileDialog(parent ? parent : dialogParent(), request.title);
    dialog->setObjectName(QStringLiteral("pelorinFileDialog"));
    // The dialog deletes itself once closed, so a caller may use the returned pointer only while
    // it is open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setDirectory(fileDialogStartFolder(request.initialDirectory));
    if (const QString filter = request.nameFilter(); !filter.isEmpty() && kind != FileDialogKind::Directory)
        dialog->setNameFilter(filter);
    switch (kind) {
    case FileDialogKind::OpenFiles:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        break;
    case FileDialogKind::Directory:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    case FileDialogKind::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (!request.extensions.isEmpty())
            dialog->setDefaultSuffix(request.extensions.first());
        if (!request.fileName.isEmpty())
            dialog->selectFile(request.fileName);
        break;
    }
    // The lambda copies the request and the reply because both references are gone by the time the
    // user decides. The dialog is also the connection's context, so the lambda cannot run after
    // its destruction.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, kind, request, reply](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty()) {
            reply(QVariant());
            return;
        }
        const QFileInfo first(chosen.first());
        // A chosen folder is remembered itself, a chosen file by the folder that holds it: "/a/b"
        // stays "/a/b" for Directory, but "/a/b/c.pdf" becomes "/a/b".
        lastChosenFolder() = kind == FileDialogKind::Directory ? first.absoluteFilePath() : first.absolutePath();
        answer(reply, [&]() -> QVariant {
            if (kind == FileDialogKind::OpenFiles)
                return chosen;
            // The write can throw PluginFailure, so it runs inside the callable given to answer()
            // and not directly in the signal handler.
            if (kind == FileDialogKind::Save && request.hasBytes)
                writeFileAtomically(chosen.first(), request.bytes);
            return chosen.first();
        });
    });
    dialog->open();
    return dialog;
}

} // namespace pelorin::plugins
