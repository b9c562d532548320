/*
 * Builds the row that shows one attached file and draws its small preview. The constructor passes
 * the type and bytes to preview(), which returns a finished pixmap, and turns the button clicks
 * into the tile's own signals. The tile keeps neither the bytes nor the type, so a changed
 * attachment needs a new tile.
 */
#include "app/boats/document_attachment_tile.h"

#include "app/boats/document_attachments.h"
#include "app/core/diagnostics.h"
#include "app/core/texts.h"
#include "app/ui/button_text.h"
#include "app/ui/step_button.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace pelorin {

DocumentAttachmentTile::DocumentAttachmentTile(const QString& language, const std::optional<QString>& name,
                                               const std::optional<QString>& type,
                                               const std::optional<QByteArray>& bytes, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("attachmentTile"));
    // The theme's card: rounded, in the theme's colours, restyled with it.
    setProperty("card", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    auto* sign = new QLabel(this);
    sign->setObjectName(QStringLiteral("attachmentPreview"));
    sign->setPixmap(preview(type, bytes, devicePixelRatioF()));
    row->addWidget(sign);

    auto* open = new QPushButton(this);
    open->setObjectName(QStringLiteral("attachmentOpen"));
    open->setFlat(true);
    open->setCursor(Qt::PointingHandCursor);
    open->setStyleSheet(QStringLiteral("QPushButton { text-align: left; }"));
    // The button shows two lines: the file's name, or a generic label when there is none, then its
    // kind. A missing type never equals "pdf", so it is labelled as an image.
    open->setText(
        buttonText(name.value_or(pickText(language, "Επισυναπτόμενο αρχείο", "Attached file")) + QLatin1Char('\n')
                   + (type == QStringLiteral("pdf") ? QStringLiteral("PDF") : pickText(language, "Εικόνα", "Image"))));
    connect(open, &QPushButton::clicked, this, &DocumentAttachmentTile::openRequested);
    row->addWidget(open, 1);

    QToolButton* share = stepButton(QStringLiteral("shareAttachmentButton"), QStringLiteral("\u21AA"),
                                    pickText(language, "Κοινοποίηση", "Share"), 36, this);
    connect(share, &QToolButton::clicked, this, &DocumentAttachmentTile::shareRequested);
    row->addWidget(share);
    QToolButton* remove = stepButton(QStringLiteral("deleteAttachmentButton"), QStringLiteral("\u2715"),
                                     pickText(language, "Διαγραφή", "Delete"), 36, this);
    connect(remove, &QToolButton::clicked, this, &DocumentAttachmentTile::deleteRequested);
    row->addWidget(remove);
}

// Works in 40 by 40 logical units on a pixmap scaled by ratio, so ratio 2 gives 80 by 80 device
// pixels that still occupy 40 by 40 on screen. Absent or unreadable bytes leave picture empty,
// which leads to the drawn sign.
QPixmap DocumentAttachmentTile::preview(const std::optional<QString>& type, const std::optional<QByteArray>& bytes,
                                        qreal ratio)
{
    const int size = 40;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool pdf = type == QStringLiteral("pdf");
    std::optional<QImage> picture;
    if (bytes) {
        if (pdf) {
            picture = DocumentAttachments::pdfThumbnail(*bytes);
        } else {
            QImage image = QImage::fromData(*bytes);
            if (!image.isNull())
                picture = image;
            else
                debugLine(QStringLiteral("IMAGE ERROR: the picture could not be read"));
        }
    }
    // The half-unit inset puts a one-unit outline on pixel centres at ratio 1, which keeps it
    // sharp and inside the pixmap.
    const QRectF box(0.5, 0.5, size - 1, size - 1);
    if (picture && pdf) {
        painter.setPen(QColor(0xFFE0E0E0));
        painter.setBrush(Qt::white);
        painter.drawRect(box);
        // Scaling happens in device pixels and the placing in logical units, hence the division by
        // ratio below. At ratio 1 a 600 by 800 page shrinks to 27 by 36 and is drawn at x 6.5, y
        // 2.
        const QImage scaled = picture->scaled(QSize(size - 4, size - 4) * ratio, Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation);
        const QSizeF shown = QSizeF(scaled.size()) / ratio;
        painter.drawImage(QRectF(QPointF((size - shown.width()) / 2, (size - shown.height()) / 2), shown), scaled);
    } else if (picture) {
        // Expanding makes the shorter side fill the square, and the crop then cuts the longer side
        // equally at both ends. At ratio 1 an 800 by 400 picture becomes 80 by 40, and the crop
        // takes the 40 columns from x 20.
        const QImage filled = picture->scaled(QSize(size, size) * ratio, Qt::KeepAspectRatioByExpanding,
                                              Qt::SmoothTransformation);
        const QRect crop((filled.width() - size * ratio) / 2, (filled.height() - size * ratio) / 2, size * ratio,
                         size * ratio);
        painter.drawImage(QRectF(0, 0, size, size), filled, crop);
    } else {
        // The sign still tells the kinds apart: red with "PDF", or blue with a symbol.
        painter.setPen(Qt::NoPen);
        painter.setBrush(pdf ? QColor(0xFFD32F2F) : QColor(0xFF1976D2));
        painter.drawRoundedRect(box, 6, 6);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(pdf ? 12 : 18);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, pdf ? QStringLiteral("PDF") : QStringLiteral("\u25A3"));
    }
    return pixmap;
}

} // namespace pelorin
