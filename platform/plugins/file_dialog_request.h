#pragma once

#include "platform/plugins/plugin_support.h"

class QFileDialog;
class QWidget;

namespace pelorin::plugins {

// One file dialog as the application asked for it, checked before any window opens.
struct FileDialogRequest {
    QString title;
    QStringList extensions; // lower case, without the dot
    bool allowMultiple = false;
    QString fileName; // suggested name of a saved file
    QString initialDirectory;
    QByteArray bytes; // written to the chosen file when present
    bool hasBytes = false;

    static FileDialogRequest parse(const Arguments& arguments);

    // "PDF, PNG (*.pdf *.PDF *.png *.PNG)", or empty without extensions.
    QString nameFilter() const;
};

enum class FileDialogKind { OpenFiles, Directory, Save };

// Opens the dialog and answers the reply: the chosen paths (OpenFiles), the chosen folder or
// file (written with the request's bytes when it has some), or null when cancelled. Every file
// dialog of the plugins opens here, window-modal over parent (the application's window when
// none), in fileDialogStartFolder(request.initialDirectory).
QFileDialog* openFileDialog(FileDialogKind kind, const FileDialogRequest& request, const engine::ChannelReply& reply,
                            QWidget* parent = nullptr);

// Where a dialog opens: the requested folder while it exists, else the last folder a dialog
// was accepted in, else the user's Documents, else home; never the program's working folder.
QString fileDialogStartFolder(const QString& requested);

// Writes bytes to path atomically; failure "write-failed".
void writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace pelorin::plugins
