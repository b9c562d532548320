#pragma once

#include <QString>
#include <QUrl>

namespace pelorin::plugins {

// A mailto: address with the recipients, subject and body percent-encoded as RFC 6068 asks
// (line breaks as %0D%0A); empty parts are left out.
QUrl buildMailtoUrl(const QString& to, const QString& subject, const QString& body);

// folder/fileName, or "name (1).ext", "name (2).ext", ... when that file exists already.
QString uniqueFilePath(const QString& folder, const QString& fileName);

// Copies source to target atomically (target is replaced only by a complete copy).
// Throws PluginFailure "write-failed".
void copyFileAtomically(const QString& source, const QString& target);

} // namespace pelorin::plugins
