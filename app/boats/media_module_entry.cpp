// The entry of data/libpelorin_media.so: the table of what it offers.

#include "app/boats/camera_capture_dialog.h"
#include "app/boats/media_module.h"
#include "app/boats/pdf_document_view.h"
#include "app/boats/pdf_first_page.h"
#include "app/boats/pdf_text_layer.h"

// C linkage keeps the name unmangled, so it must stay equal to kMediaModuleEntrySymbol.
extern "C" Q_DECL_EXPORT const pelorin::MediaModule* pelorin_media_module()
{
    // Filled by position, in the order of MediaModule's members.
    static const pelorin::MediaModule table{&pelorin::pdfFirstPage, &pelorin::CameraCaptureDialog::capture,
                                            &pelorin::pdfTextLayer, &pelorin::pdfDocumentView};
    // Static storage keeps this pointer valid after the return.
    return &table;
}
