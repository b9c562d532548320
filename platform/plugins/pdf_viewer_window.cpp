/*
 * Builds a top-level window around a PDF that is already loaded, with the view filling it to the
 * edges. The window owns the PDF, and the view only points into it.
 */
#include "platform/plugins/pdf_viewer_window.h"

#include "platform/plugins/pdf_rasteriser.h"

#include <QPdfView>
#include <QVBoxLayout>

namespace pelorin::plugins {

PdfViewerWindow::PdfViewerWindow(std::unique_ptr<PdfRasteriser> pdf, const QString& title)
    : QWidget(nullptr, Qt::Window), m_pdf(std::move(pdf)), m_view(new QPdfView(this))
{
    setObjectName(QStringLiteral("pdfViewerWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title.isEmpty() ? m_pdf->displayName() : title);
    m_view->setObjectName(QStringLiteral("pdfView"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(&m_pdf->document());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(900, 1000);
}

// Members are destroyed before the base class deletes child widgets, so m_pdf goes while the view
// still exists.
PdfViewerWindow::~PdfViewerWindow()
{
    // The view lets go of the document before the document goes.
    m_view->setDocument(nullptr);
}

} // namespace pelorin::plugins
