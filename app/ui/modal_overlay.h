#pragma once

#include "app/core/app_api.h"
#include "app/ui/floating_layer.h"
#include "app/ui/pending_result.h"

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <memory>

#include <qcoro/qcorotask.h>

namespace pelorin {

enum class ModalPlacement {
    Centre, // a dialog card in the middle
    Sheet, // a sheet along the bottom edge
};

struct ModalOptions {
    ModalPlacement placement = ModalPlacement::Centre;
    // Escape or a click beside the content closes it without a value.
    bool dismissible = true;
    // A centred card grows to its content up to this width and this share of the page's height
    // (0: the page less its margins).
    int maxWidth = 560;
    qreal maxHeightShare = 0;
    // The dimming over the page below.
    QColor scrim = QColor(0, 0, 0, 115);
};

// Shows a widget modally inside the window: a dimmed layer over the page that asked, with the
// content on a card or sheet. Nothing below takes clicks or keys while it is open. It closes
// with a value through close(); dismissing it, or the page or the content going away, gives an
// invalid QVariant.
// No nested event loop: the caller awaits the returned task.
class ModalOverlay : public FloatingLayer {
    Q_OBJECT
public:
    // Shows content (taking ownership) over the navigator page holding anywhere, else over
    // anywhere's window. ArgumentError when either is null.
    PELORIN_APP_API static QCoro::Task<QVariant> present(QWidget* anywhere, QWidget* content,
                                                         ModalOptions options = {});
    // Closes the overlay holding `inside` with value; false when inside is in no overlay.
    PELORIN_APP_API static bool close(const QWidget* inside, QVariant value = {});
    // The overlay on top over the page or window that anywhere belongs to, if any.
    static ModalOverlay* topmost(QWidget* anywhere);

    ~ModalOverlay() override;

    QWidget* content() const { return m_content; }
    const ModalOptions& options() const { return m_options; }
    void finish(QVariant value);

protected:
    void placeInHost() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    ModalOverlay(QWidget* host, QWidget* content, ModalOptions options);

    static QWidget* hostFor(QWidget* anywhere);
    bool isTopmost() const;
    bool isBelowMe(const QObject* receiver) const;
    void focusContent();
    QRect surfaceRect() const;

    QWidget* m_content;
    QMetaObject::Connection m_contentGone;
    ModalOptions m_options;
    std::shared_ptr<PendingResult> m_result = std::make_shared<PendingResult>();
    QPointer<QWidget> m_previousFocus;
};

} // namespace pelorin
