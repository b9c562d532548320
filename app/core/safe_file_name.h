#pragma once

#include <QString>

namespace pelorin {

// The longest file name safeFileName gives, in UTF-16 units.
inline constexpr int kSafeFileNameLength = 120;

// A file name that came from elsewhere (another member, a boat's name) made fit to offer to a
// save dialog or to write in a folder: only its last path part; characters Windows reserves,
// control characters and a leading dot become "_"; a Windows device name gets a "_" before it;
// at most kSafeFileNameLength units, keeping a short extension. Never empty.
QString safeFileName(const QString& name);
// The character step alone, for a part of a name made here (a boat's name inside a report's):
// path separators, characters Windows reserves and control characters become "_".
QString fileNameCharacters(const QString& text);

} // namespace pelorin
