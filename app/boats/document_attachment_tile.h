#pragma once

#include <QByteArray>
#include <QFrame>
#include <QString>
#include <optional>

namespace pelorin {

// The document page's tile of an attached file: its preview, name and kind, a tap that opens
// it, and round share and delete buttons. The buttons only ask; the page acts.
class DocumentAttachmentTile : public QFrame {
    Q_OBJECT
public:
    // type is "pdf" or another kind (a picture); bytes are the file's, for the preview.
    DocumentAttachmentTile(const QString& language, const std::optional<QString>& name,
                           const std::optional<QString>& type, const std::optional<QByteArray>& bytes, QWidget* parent);

    // A preview 40 by 40: the PDF's first page in a white box, a picture cropped to fill, or a sign.
    static QPixmap preview(const std::optional<QString>& type, const std::optional<QByteArray>& bytes, qreal ratio);

signals:
    void openRequested();
    void shareRequested();
    void deleteRequested();
};

} // namespace pelorin
