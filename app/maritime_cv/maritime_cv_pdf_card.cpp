/*
 * Builds the widgets that present the CV's PDF and fills them from the form. The constructor lays
 * out an explaining text, a file row and a button row, but leaves the file labels and the upload
 * button's text empty. refresh() supplies those and decides what is visible and enabled, so it has
 * to run after construction and after every change of the PDF keys or the busy flag. Clicks leave
 * the card as signals; the card itself changes neither the form nor the file.
 */
#include "app/maritime_cv/maritime_cv_pdf_card.h"

#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_form.h"
#include "app/maritime_cv/maritime_cv_pdf_rules.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// A page with a folded corner and a band across it: the file row's PDF sign.
QPixmap cvPdfSign(const QColor& paper, const QColor& edge, const QColor& band)
{
    return gridSignPixmap(36, 2.0, [paper, edge, band](QPainter& painter) {
        painter.setPen(QPen(edge, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(paper);
        painter.drawPath(polygonPath({{5, 2}, {15, 2}, {20, 7}, {20, 22}, {5, 22}}));
        // The fold joins the two ends of the cut corner: down from (15, 2) to (15, 7), then across
        // to (20, 7).
        painter.drawPath(polylinePath({{15, 2}, {15, 7}, {20, 7}}));
        // The band spans x 2 to 18 while the page spans 5 to 20, so it sticks out on the left. It
        // is drawn after the page to cover the outline there, and the letters come last, on top of
        // it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(band);
        painter.drawRoundedRect(QRectF(2, 11, 16, 7), 1.5, 1.5);
        painter.setPen(QPen(Qt::white, 1.1));
        QFont font = painter.font();
        font.setPixelSize(5);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(2, 11, 16, 7), Qt::AlignCenter, QStringLiteral("PDF"));
    });
}

} // namespace

MaritimeCvPdfCard::MaritimeCvPdfCard(const QString& language, QWidget* parent) : QWidget(parent), m_language(language)
{
    setObjectName(QStringLiteral("cvPdfCard"));
    const AppTheme theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QLabel* text = plainLabel(
        pickText(
            language,
            "Ανέβασε το έτοιμο βιογραφικό σου σε PDF (έως 5 MB). Αποθηκεύεται ιδιωτικά στο Google Drive / Pelorin - DO NOT DELETE / Βιογραφικό.",
            "Upload your existing PDF CV (up to 5 MB). It is stored privately in Google Drive / Pelorin - DO NOT DELETE / Βιογραφικό."),
        14, 400, &ColorScheme::onSurfaceVariant, this);
    text->setObjectName(QStringLiteral("cvPdfText"));
    column->addWidget(text);

    // The sign and both labels share one widget, so refresh() hides the whole row with a single
    // call.
    m_fileRow = new QWidget(this);
    m_fileRow->setObjectName(QStringLiteral("cvPdfFileRow"));
    auto* row = new QHBoxLayout(m_fileRow);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    auto* sign = new QLabel(m_fileRow);
    sign->setObjectName(QStringLiteral("cvPdfSign"));
    // The sign and the upload icon are painted with the colours of the theme at construction; a
    // later theme reaches them only through a new card.
    sign->setPixmap(cvPdfSign(theme.scheme.surfaceContainerHighest, theme.scheme.onSurfaceVariant, theme.scheme.error));
    row->addWidget(sign, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_fileTitle = plainLabel(QString(), 15, 600, &ColorScheme::onSurface, m_fileRow);
    m_fileTitle->setObjectName(QStringLiteral("cvPdfFileTitle"));
    m_fileEmail = plainLabel(QString(), 13, 400, &ColorScheme::onSurfaceVariant, m_fileRow);
    m_fileEmail->setObjectName(QStringLiteral("cvPdfFileEmail"));
    names->addWidget(m_fileTitle);
    names->addWidget(m_fileEmail);
    row->addLayout(names, 1);
    column->addWidget(m_fileRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_view = button(QStringLiteral("cvPdfViewButton"), pickText(language, "Προβολή / Λήψη", "View / Download"), true);
    m_delete = button(QStringLiteral("cvPdfDeleteButton"), pickText(language, "Διαγραφή", "Delete"), true);
    // Left without a text because it depends on the form and the busy flag, which only refresh()
    // receives.
    m_upload = button(QStringLiteral("cvPdfUploadButton"), QString(), false);
    m_upload->setIcon(nauticalIcon(NauticalIcon::CloudUpload, 20, theme.scheme.onPrimary));
    buttons->addWidget(m_view);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_upload);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(m_view, &QPushButton::clicked, this, &MaritimeCvPdfCard::previewRequested);
    connect(m_delete, &QPushButton::clicked, this, &MaritimeCvPdfCard::deleteRequested);
    connect(m_upload, &QPushButton::clicked, this, &MaritimeCvPdfCard::uploadRequested);
}

// The outlined flag is only stored as a dynamic property. QPushButton draws nothing different for
// it by itself, so the look depends on styling that reads the property.
QPushButton* MaritimeCvPdfCard::button(const QString& objectName, const QString& text, bool outlined)
{
    auto* pressed = new QPushButton(buttonText(text), this);
    pressed->setObjectName(objectName);
    pressed->setProperty("outlined", outlined);
    pressed->setCursor(Qt::PointingHandCursor);
    pressed->setMinimumHeight(44);
    return pressed;
}

void MaritimeCvPdfCard::refresh(const MaritimeCvForm& form, bool busy)
{
    // The drive id alone decides whether a PDF counts as kept. The name and the e-mail may be
    // missing: the title then falls back to a standard name and the e-mail line is hidden rather
    // than left blank.
    const bool kept = form.pdfDriveId.has_value();
    m_fileRow->setVisible(kept);
    m_view->setVisible(kept);
    m_delete->setVisible(kept);
    m_fileTitle->setText(maritimeCvPdfTitle(form.pdfName));
    m_fileEmail->setText(form.pdfDriveEmail.value_or(QString()));
    m_fileEmail->setVisible(!m_fileEmail->text().isEmpty());
    // Busy wins over kept: while a kept file is being replaced the button reads "Please wait...",
    // and afterwards "Replace PDF" again.
    const QString upload = busy ? pickText(m_language, "Παρακαλώ περίμενε...", "Please wait...")
        : kept                  ? pickText(m_language, "Αντικατάσταση PDF", "Replace PDF")
                                : pickText(m_language, "Ανέβασμα PDF", "Upload PDF");
    m_upload->setText(buttonText(upload));
    m_view->setEnabled(!busy);
    m_delete->setEnabled(!busy);
    m_upload->setEnabled(!busy);
}

} // namespace pelorin
