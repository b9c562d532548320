#include "app/boats/pdf_document_view.h"

#include "app/core/diagnostics.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>

namespace pelorin {

namespace {

// The document goes before the view: closing it tells its view, which must still be whole then.
class OwningPdfView : public QPdfView {
public:
    using QPdfView::QPdfView;
    ~OwningPdfView() override
    {
        QPdfDocument* shown = document();
        setDocument(nullptr);
        delete shown;
    }
};

} // namespace

QWidget* pdfDocumentView(const QByteArray& bytes, QWidget* parent)
{
    auto* view = new OwningPdfView(parent);
    view->setObjectName(QStringLiteral("pdfDocumentView"));
    // The document reads its pages from the buffer for as long as the view shows them.
    auto* buffer = new QBuffer(view);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    auto* document = new QPdfDocument(view);
    document->load(buffer);
    if (document->status() != QPdfDocument::Status::Ready || document->pageCount() < 1) {
        debugLine(QStringLiteral("PDF viewer error: the PDF could not be read"));
        delete view;
        return nullptr;
    }
    view->setDocument(document);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setPageSpacing(12);
    return view;
}

} // namespace pelorin
