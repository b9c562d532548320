#pragma once

#include <QString>

namespace pelorin {

// A display name's bounds, counted with nameLength.
constexpr qsizetype kDisplayNameMinLength = 2;
constexpr qsizetype kDisplayNameMaxLength = 60;

// A name that one person gives for others to read (a display name, a crew member's name): it
// holds no control character or line break, no bidirectional embedding, override or isolate
// (they make "Ann\u202Egnp.exe" show as "Annexe.png"), and at least one character that shows.
bool isReadableName(const QString& name);

// Characters as a reader counts them: an emoji or a letter beyond the first 65,536 counts once.
qsizetype nameLength(const QString& name);

// A display name the server keeps and the editor may save: readable and 2 to 60 characters,
// already trimmed.
bool isValidDisplayName(const QString& trimmedName);

} // namespace pelorin
