#pragma once

#include <QWidget>
#include <memory>

class QPdfView;

namespace pelorin::plugins {

class PdfRasteriser;

// A window that shows one PDF, page after page, fitted to its width. Deletes itself on close.
class PdfViewerWindow final : public QWidget {
    Q_OBJECT
public:
    PdfViewerWindow(std::unique_ptr<PdfRasteriser> pdf, const QString& title);
    ~PdfViewerWindow() override;

private:
    std::unique_ptr<PdfRasteriser> m_pdf;
    QPdfView* m_view;
};

} // namespace pelorin::plugins
