/*
 * Shows item photos held as base64 text, and edits the list of them. One decoder serves both the
 * thumbnails and the preview, and yields a null image for unusable text, which each of them turns
 * into a broken-image sign. The editor keeps the list as its only record of the photos and builds
 * the thumbnail grid anew from it after a change to the list, to the saving state or to the number
 * of columns. Adding a photo waits for the picker, so the editor may be gone when the result
 * arrives.
 */
#include "app/inventory/inventory_photos.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/inventory/inventory_icons.h"
#include "app/inventory/inventory_photo_picker.h"
#include "app/inventory/inventory_rules.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/discard_later.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace pelorin {

namespace {

constexpr int kInventoryEditorThumbnail = 72;
constexpr int kInventoryThumbnailGap = 8;

// Gives a null image both for text that is not base64 and for bytes that are no picture, so
// callers need one isNull test.
QImage inventoryPhotoImage(const QString& photo)
{
    // Strict decoding: by default Qt skips invalid characters and would return bytes for damaged
    // text.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        photo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QImage::fromData(*decoded);
}

// The image scaled to cover the square, then cropped to its middle.
QPixmap inventoryCroppedPixmap(const QImage& image, int size, qreal ratio)
{
    // Works in device pixels so that the picture stays sharp on scaled screens: size 72 at ratio
    // 1.5 gives a side of 108. A 1200 × 900 photo is then scaled to 144 × 108, and 18 columns are
    // cut off on the left and on the right.
    const int side = qRound(size * ratio);
    const QImage cover = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(
        cover.copy((cover.width() - side) / 2, (cover.height() - side) / 2, side, side));
    // Makes the pixmap count as size × size in layout units again; without it the picture would be
    // drawn too large.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// A zoomable, draggable view of one picture, fitted at first.
class InventoryPhotoView : public QGraphicsView {
public:
    explicit InventoryPhotoView(const QImage& image, QWidget* parent) : QGraphicsView(parent)
    {
        setObjectName(QStringLiteral("inventoryPhotoView"));
        // The view does not take ownership of a scene set on it, so the scene is made its child.
        // The scene in turn owns the picture item.
        setScene(new QGraphicsScene(this));
        auto* picture = new QGraphicsPixmapItem(QPixmap::fromImage(image));
        picture->setTransformationMode(Qt::SmoothTransformation);
        scene()->addItem(picture);
        setDragMode(QGraphicsView::ScrollHandDrag);
        setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
        setFrameShape(QFrame::NoFrame);
        setMinimumSize(320, 320);
    }

protected:
    // Fitting waits for the show event because the view has no final size in the constructor. Each
    // further show event fits again and so drops the user's zoom.
    void showEvent(QShowEvent* event) override
    {
        QGraphicsView::showEvent(event);
        fitInView(scene()->itemsBoundingRect(), Qt::KeepAspectRatio);
    }
    // The base class is not called, so the wheel zooms and does not scroll. The factors are
    // inverses (1.25 × 0.8 = 1), so one step out undoes one step in; the anchor set in the
    // constructor keeps the point under the mouse in place.
    void wheelEvent(QWheelEvent* event) override
    {
        const qreal factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
        scale(factor, factor);
    }
};

} // namespace

// Returns a QToolButton behind a QWidget pointer, and rebuild() casts it back, so the type must
// not change here alone. The click is left for the caller to connect.
QWidget* inventoryPhotoThumbnail(const QString& photo, int size, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("inventoryPhoto"));
    button->setAutoRaise(true);
    button->setFixedSize(size, size);
    button->setIconSize(QSize(size, size));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 0; border: none; }"));
    const QImage image = inventoryPhotoImage(photo);
    // Without a parent the screen's ratio is not known here, so 1.0 is used.
    const qreal ratio = parent ? parent->devicePixelRatioF() : 1.0;
    if (image.isNull()) {
        // Marks the button so that a broken photo can be told from a real one without comparing
        // icons.
        button->setProperty("brokenImage", true);
        button->setIcon(QIcon(
            inventoryPixmap(InventorySign::BrokenImage, size * 2 / 3, AppTheme::current().scheme.outline, ratio)));
        // The sign takes two thirds of the square, 48 of 72, and keeps a margin, whereas a photo
        // fills it.
        button->setIconSize(QSize(size * 2 / 3, size * 2 / 3));
    } else {
        button->setIcon(QIcon(inventoryCroppedPixmap(image, size, ratio)));
    }
    return button;
}

// The photo is taken by value because a coroutine can outlive the caller's string. The overlay's
// result is ignored, as there is nothing to choose.
QCoro::Task<> previewInventoryPhoto(QWidget* over, QString photo)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("inventoryPhotoPreview"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    const QImage image = inventoryPhotoImage(photo);
    if (image.isNull()) {
        auto* broken = new QLabel(content);
        broken->setPixmap(inventoryPixmap(InventorySign::BrokenImage, 96, AppTheme::current().scheme.outline,
                                          over->devicePixelRatioF()));
        broken->setAlignment(Qt::AlignCenter);
        layout->addWidget(broken);
    } else {
        layout->addWidget(new InventoryPhotoView(image, content));
    }
    ModalOptions options;
    options.maxWidth = 900;
    options.maxHeightShare = 0.9;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, content, options);
    co_await std::move(shown);
}

// Entries beyond the maximum are cut off at once, so photos() does not return them either.
InventoryPhotoEditor::InventoryPhotoEditor(QStringList photos, QString language, QWidget* messages, QWidget* parent)
    : QWidget(parent), m_photos(photos.mid(0, InventoryRules::kMaxPhotos)), m_language(std::move(language)),
      m_messages(messages)
{
    setObjectName(QStringLiteral("inventoryPhotoEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kInventoryThumbnailGap);
    m_thumbnails = new QWidget(this);
    m_grid = new QGridLayout(m_thumbnails);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(kInventoryThumbnailGap);
    layout->addWidget(m_thumbnails, 0, Qt::AlignLeft);
    m_add = new QPushButton(inventoryIcon(InventorySign::AddPhoto, 20, AppTheme::current().scheme.primary),
                            buttonText(pickText(m_language, "Προσθήκη φωτογραφίας", "Add photo")), this);
    m_add->setObjectName(QStringLiteral("addPhotoButton"));
    m_add->setProperty("outlined", true);
    connect(m_add, &QPushButton::clicked, this, [this] { addPhoto(); });
    layout->addWidget(m_add, 0, Qt::AlignLeft);
    m_columns = InventoryRules::kMaxPhotos;
    rebuild();
}

// Rebuilds the grid because the remove buttons take their enabled state when they are created.
void InventoryPhotoEditor::setSaving(bool saving)
{
    m_saving = saving;
    rebuild();
}

// The number of thumbnails that fit side by side, from 1 up to the maximum number of photos.
int InventoryPhotoEditor::columns() const
{
    // Before the first layout the width can be 0; room for a full row is assumed then, so the
    // photos do not start out in a single column.
    const int room = width() > 0 ? width()
                                 : (kInventoryEditorThumbnail + kInventoryThumbnailGap) * InventoryRules::kMaxPhotos;
    // The last thumbnail in a row needs no gap after it, so one gap is added to the room before
    // dividing. Five need 5 × 72 + 4 × 8 = 392: (392 + 8) / 80 = 5, while a width of 391 gives 4.
    // A width of 50 gives 0, which is raised to 1 because rebuild() divides by this number.
    return std::clamp((room + kInventoryThumbnailGap) / (kInventoryEditorThumbnail + kInventoryThumbnailGap), 1,
                      InventoryRules::kMaxPhotos);
}

void InventoryPhotoEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Most resize steps leave the column count as it is, and comparing first avoids decoding and
    // scaling the photos again for those.
    if (columns() != m_columns)
        rebuild();
}

// The column count is stored first, since the cell positions below and the next resize both rely
// on it.
void InventoryPhotoEditor::rebuild()
{
    m_columns = columns();
    // A remove button calls rebuild() from its own clicked signal, so deleting its cell on the
    // spot would destroy the sender while it is still emitting.
    clearLayoutLater(m_grid);
    for (qsizetype i = 0; i < m_photos.size(); ++i) {
        auto* cell = new QWidget(m_thumbnails);
        cell->setObjectName(QStringLiteral("photoThumbnail_%1").arg(i));
        cell->setFixedSize(kInventoryEditorThumbnail, kInventoryEditorThumbnail);
        QWidget* picture = inventoryPhotoThumbnail(m_photos[i], kInventoryEditorThumbnail, cell);
        // The handler keeps its own copy of the text, so the click does not depend on positions in
        // the list.
        const QString photo = m_photos[i];
        connect(static_cast<QToolButton*>(picture), &QToolButton::clicked, this,
                [this, photo] { previewInventoryPhoto(window(), photo); });
        auto* remove = new QToolButton(cell);
        remove->setObjectName(QStringLiteral("removePhoto_%1").arg(i));
        remove->setToolTip(pickText(m_language, "Αφαίρεση", "Remove"));
        remove->setIcon(nauticalIcon(NauticalIcon::Close, 16, Qt::white));
        remove->setIconSize(QSize(16, 16));
        remove->setFixedSize(22, 22);
        // Placed by hand over the picture, outside any layout: x = 72 - 24 = 48 with a width of 22
        // leaves 2 points to the right edge, the same as at the top.
        remove->move(kInventoryEditorThumbnail - 24, 2);
        remove->setStyleSheet(
            QStringLiteral("QToolButton { background: rgba(0, 0, 0, 140); border-radius: 11px; border: none; }"));
        remove->setEnabled(!m_saving);
        // The index matches the list as it was when the cell was built, which is why the grid is
        // rebuilt after each removal.
        connect(remove, &QToolButton::clicked, this, [this, i] {
            if (i < m_photos.size())
                m_photos.removeAt(i);
            rebuild();
        });
        // Fills row by row: with 3 columns, photo 4 goes to row 1, column 1.
        m_grid->addWidget(cell, int(i / m_columns), int(i % m_columns));
    }
    m_thumbnails->setVisible(!m_photos.isEmpty());
    m_add->setEnabled(!m_saving && m_photos.size() < InventoryRules::kMaxPhotos);
}

// Everything used after the wait is either a local copy or touched only once the guard has been
// asked, because the editor can be destroyed while the picker is open.
QCoro::Task<> InventoryPhotoEditor::addPhoto()
{
    ScreenGuard guard(this);
    // Becomes null when the message screen is destroyed, so it is tested before each message.
    QPointer<QWidget> messages = m_messages;
    const QString language = m_language;
    try {
        QCoro::Task<std::optional<QByteArray>> picking = InventoryPhotoPicker::pick();
        const std::optional<QByteArray> bytes = co_await std::move(picking);
        if (!bytes || !guard.ok())
            co_return;
        // The limit applies to the JPEG bytes; the base64 text kept in the list is about a third
        // longer.
        if (bytes->size() > InventoryRules::kMaxPhotoBytes) {
            if (messages)
                TransientBar::show(messages,
                                   pickText(language, "Η φωτογραφία είναι πολύ μεγάλη", "Photo is too large"));
            co_return;
        }
        // Counted again after the wait, because the list may have grown while the picker was open.
        if (m_photos.size() < InventoryRules::kMaxPhotos) {
            m_photos.append(QString::fromLatin1(bytes->toBase64()));
            rebuild();
        }
    } catch (const std::exception& error) {
        // The details go to the diagnostics, and the user sees only the general message.
        debugLine(QStringLiteral("Inventory photo error: ") + errorText(error));
        if (messages)
            TransientBar::show(messages, pickText(language, "Αποτυχία επιλογής φωτογραφίας", "Could not select photo"));
    }
}

} // namespace pelorin
