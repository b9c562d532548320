#pragma once

#include "app/core/document_text.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace pelorin {

// What the backup screen shows of a downloaded backup before it restores it.
namespace RestorePreview {

// What the preview shows and checks of a backup document: its version, its date, the lengths
// of its lists and its attachments. A member named twice counts with its last value, as the
// whole document's parse keeps it.
struct Figures {
    qint64 version = 0; // 0 unless an integer
    std::optional<QString> exportedAt;
    QHash<QString, qsizetype> lists; // the top-level members that are lists
    bool menuTables = false; // additionalMenuTables is an object
    QHash<QString, qsizetype> menuLists;
    int attachments = 0;

    bool operator==(const Figures&) const = default;
};

// A downloaded backup's text, kept for the restore, with what the preview shows of it.
struct Backup {
    DocumentText text;
    Figures figures;
};

// The figures read from the text as it comes, never held as a tree. A text the pass cannot
// read is parsed whole, so a fault throws the parse's own error, and a value that is not an
// object throws notAnObject.
Figures read(const DocumentText& text, const FormatError& notAnObject);
// The same figures from a document already parsed.
Figures figuresOf(const JsonValue& document);

// The structure a document of its format version must have; the first missing part throws
// FormatError with its text. Versions 4 to 13 only.
void checkStructure(const Figures& figures);
// The preview's lines in the page's language, an empty line for each gap.
QStringList lines(const Figures& figures, const QString& language);
QString warning(const QString& language);

} // namespace RestorePreview

} // namespace pelorin
