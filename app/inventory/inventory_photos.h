#pragma once

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QGridLayout;
class QPushButton;

namespace pelorin {

// A photo text as a square picture of side size, cropped to fill it; the broken-image sign
// when the text or its bytes are no image. A button: clicking it opens the preview.
QWidget* inventoryPhotoThumbnail(const QString& photo, int size, QWidget* parent);

// The whole photo fitted into a dialog, panned by dragging and zoomed with the wheel; closed by
// dismissal.
QCoro::Task<> previewInventoryPhoto(QWidget* over, QString photo);

// The photos of an item dialog: 72-point thumbnails that wrap, each with a remove button, and
// "Add photo" (at most five). It changes its own list; messages go to the screen `messages`.
class InventoryPhotoEditor : public QWidget {
    Q_OBJECT
public:
    InventoryPhotoEditor(QStringList photos, QString language, QWidget* messages, QWidget* parent = nullptr);

    const QStringList& photos() const { return m_photos; }
    void setSaving(bool saving);
    // Picks a photo and appends it; the button's action.
    QCoro::Task<> addPhoto();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    int columns() const;

    QStringList m_photos;
    QString m_language;
    QWidget* m_messages;
    bool m_saving = false;
    int m_columns = 0;
    QWidget* m_thumbnails = nullptr;
    QGridLayout* m_grid = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace pelorin
