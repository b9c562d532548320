#pragma once

#include "app/boats/pdf_text_layer.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// The parts that need Qt's PDF and multimedia libraries live in data/libpelorin_media.so,
// loaded at their first use: loading those libraries (and the sound and codec libraries behind
// them) at start cost more than the welcome screen needs.
struct MediaModule {
    // The first page of a PDF at twice its size in points, on white; none when it cannot be
    // drawn (the reason goes to a diagnostic line).
    std::optional<QImage> (*pdfFirstPage)(const QByteArray& bytes);
    // One photo from the computer's camera (see camera_capture_dialog.h).
    QCoro::Task<std::optional<QString>> (*captureFromCamera)(QWidget* parent, QString language);
    // The text layer of a PDF (see pdf_text_layer.h).
    PdfTextLayer (*pdfTextLayer)(const QByteArray& bytes);
    // A scrolling view of every page of a PDF (see pdf_document_view.h).
    QWidget* (*pdfDocumentView)(const QByteArray& bytes, QWidget* parent);

    // Loads the module once, from data/ beside the program; nullptr when it cannot be loaded
    // (the reason goes to a diagnostic line).
    static const MediaModule* load();
};

// The module's one exported function gives its table.
using MediaModuleEntry = const MediaModule* (*)();
inline constexpr char kMediaModuleEntrySymbol[] = "pelorin_media_module";

} // namespace pelorin
