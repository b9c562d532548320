#pragma once

#include "platform/plugins/plugin_support.h"

namespace pelorin::plugins {

// One file dialog as the application asked for it, checked before any window opens.
struct FileDialogRequest {
    QString title;
    QStringList extensions; // lower case, without the dot
    bool allowMultiple = false;
    QString fileName;       // suggested name of a saved file
    QString initialDirectory;
    QByteArray bytes;       // written to the chosen file when present
    bool hasBytes = false;

    static FileDialogRequest parse(const Arguments& arguments);

    // "PDF, PNG (*.pdf *.PDF *.png *.PNG)", or empty without extensions.
    QString nameFilter() const;
};

enum class FileDialogKind { OpenFiles, Directory, Save };

// Opens the dialog and answers the reply: the chosen paths (OpenFiles), the chosen folder or
// file (written with the request's bytes when it has some), or null when cancelled.
void openFileDialog(FileDialogKind kind, const FileDialogRequest& request, const engine::ChannelReply& reply);

// Writes bytes to path atomically; failure "write-failed".
void writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace pelorin::plugins
