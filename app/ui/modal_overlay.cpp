/*
 * Lays a dimmed layer over a page or window, puts a caller's widget on it and gives the outcome
 * back through a shared PendingResult. present() builds the overlay, whose constructor places,
 * shows and focuses it; from then on an application-wide event filter keeps keys away from the
 * page below. A value, a dismissal and the loss of the content all go through finish(), while the
 * destructor completes the result for an overlay deleted from outside.
 */
#include "app/ui/modal_overlay.h"

#include "app/core/errors.h"
#include "app/ui/app_theme.h"
#include "app/ui/root_navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

constexpr int kModalEdge = 24; // the least gap between a card and the page's edges
constexpr int kModalMinWidth = 280;
constexpr int kModalSheetMaxWidth = 640;
constexpr int kModalRadius = 16;

} // namespace

ModalOverlay::ModalOverlay(QWidget* host, QWidget* content, ModalOptions options)
    : FloatingLayer(host), m_content(content), m_options(options)
{
    setObjectName(QStringLiteral("modalOverlay"));
    // Mouse events this layer ignores would otherwise travel on to the page, which is its parent.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::ClickFocus);
    // Noted before the content is shown, since focusContent() below moves the focus away.
    m_previousFocus = QApplication::focusWidget();
    content->setParent(this);
    // Style sheets apply on polish and change size hints; measure only after that.
    content->ensurePolished();
    content->installEventFilter(this);
    content->show();
    m_contentGone = connect(content, &QObject::destroyed, this, [this] {
        m_content = nullptr;
        finish(QVariant());
    });
    // Keys go straight to the widget with the focus, which may lie in the page; a filter on the
    // application sees them first.
    qApp->installEventFilter(this);
    placeInHost();
    setVisible(true);
    focusContent();
}

ModalOverlay::~ModalOverlay()
{
    // The base destructor deletes the content after this class's members are gone; its destroyed
    // signal must not reach finish() then.
    disconnect(m_contentGone);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // The page may be deleted while someone waits; this ends the wait with an invalid value.
    m_result->complete(QVariant());
}

QCoro::Task<QVariant> ModalOverlay::present(QWidget* anywhere, QWidget* content, ModalOptions options)
{
    if (!anywhere)
        throw ArgumentError(QStringLiteral("No widget to show the dialog over"));
    if (!content)
        throw ArgumentError(QStringLiteral("No dialog content to show"));
    // This method is no coroutine itself, so the errors above are thrown at the call and not at
    // the await. The task waits on the shared result, since finish() deletes the overlay.
    auto* overlay = new ModalOverlay(hostFor(anywhere), content, options);
    return PendingResult::wait(overlay->m_result);
}

bool ModalOverlay::close(const QWidget* inside, QVariant value)
{
    for (auto* w = const_cast<QWidget*>(inside); w; w = w->parentWidget()) {
        if (auto* overlay = qobject_cast<ModalOverlay*>(w)) {
            overlay->finish(std::move(value));
            return true;
        }
    }
    return false;
}

ModalOverlay* ModalOverlay::topmost(QWidget* anywhere)
{
    if (!anywhere)
        return nullptr;
    const QObjectList& children = hostFor(anywhere)->children();
    // Qt keeps children in stacking order, the last on top. A finished overlay still sits in the
    // list until its deferred deletion and is passed over.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* overlay = qobject_cast<ModalOverlay*>(*it);
        if (overlay && !overlay->m_result->isComplete())
            return overlay;
    }
    return nullptr;
}

QWidget* ModalOverlay::hostFor(QWidget* anywhere)
{
    if (QWidget* page = RootNavigator::pageContaining(anywhere))
        return page;
    if (auto* navigator = qobject_cast<RootNavigator*>(anywhere); navigator && navigator->currentPage())
        return navigator->currentPage();
    return anywhere->window();
}

void ModalOverlay::finish(QVariant value)
{
    // A result that is already complete turns the value down, and the clean-up below is not run
    // again.
    if (!m_result->complete(std::move(value)))
        return;
    qApp->removeEventFilter(this);
    hide();
    if (m_previousFocus && m_previousFocus->isVisible())
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    // This may be reached from a click inside the content, so the deletion has to wait until that
    // handler has returned.
    deleteLater();
}

bool ModalOverlay::isTopmost() const
{
    return topmost(host()) == this;
}

bool ModalOverlay::isBelowMe(const QObject* receiver) const
{
    // A shortcut or action counts as part of the widget it belongs to.
    const QWidget* widget = receiver->isWidgetType() ? static_cast<const QWidget*>(receiver)
                                                     : qobject_cast<const QWidget*>(receiver->parent());
    if (!widget || widget == this || isAncestorOf(widget))
        return false;
    // A layer stacked above this one (an alarm over the dialog) is not below it.
    const QObjectList& stack = host()->children();
    // A higher index is nearer the top: with this overlay at 3, a layer at 5 keeps its keys, while
    // one at 1 counts as below.
    const qsizetype mine = stack.indexOf(const_cast<ModalOverlay*>(this));
    for (const QWidget* w = widget; w && w != host(); w = w->parentWidget()) {
        if (w->parentWidget() == host() && qobject_cast<const FloatingLayer*>(w)
            && stack.indexOf(const_cast<QWidget*>(w)) > mine)
            return false;
    }
    // isAncestorOf() stays within one window, so an open popup menu is not below and keeps its
    // keys.
    return widget == host() || host()->isAncestorOf(widget);
}

void ModalOverlay::focusContent()
{
    QWidget* preferred = m_content ? m_content->focusWidget() : nullptr;
    if (preferred && isAncestorOf(preferred)) {
        preferred->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (const QList<QWidget*> chain = tabChain(); !chain.isEmpty()) {
        chain.first()->setFocus(Qt::TabFocusReason);
        return;
    }
    // Nothing inside takes the focus: the overlay holds it itself, so that Escape still reaches
    // keyPressEvent().
    setFocus(Qt::OtherFocusReason);
}

QRect ModalOverlay::surfaceRect() const
{
    const QRect area = rect();
    if (!m_content)
        return QRect();
    // A content without a layout has no size hint; its minimum size then counts.
    const QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSize()).expandedTo(QSize(0, 0));
    auto heightFor = [this, &hint](int width) {
        const int height = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : hint.height();
        return std::max(height, m_content->minimumHeight());
    };
    if (m_options.placement == ModalPlacement::Sheet) {
        const int width = std::min(area.width(), kModalSheetMaxWidth);
        const int height = std::min(heightFor(width), area.height() * 9 / 10);
        return QRect((area.width() - width) / 2, area.height() - height, width, height);
    }
    const int maxWidth = std::max(0, std::min(m_options.maxWidth, area.width() - 2 * kModalEdge));
    // On a page 300 wide maxWidth is 252; the lower bound drops from 280 to 252 with it, as
    // std::clamp needs its bounds in order.
    const int width = std::clamp(hint.width(), std::min(kModalMinWidth, maxWidth), maxWidth);
    const int maxHeight = m_options.maxHeightShare > 0 ? int(area.height() * m_options.maxHeightShare)
                                                       : area.height() - 2 * kModalEdge;
    const int height = std::min(heightFor(width), std::max(0, maxHeight));
    return QRect((area.width() - width) / 2, (area.height() - height) / 2, width, height);
}

void ModalOverlay::placeInHost()
{
    setGeometry(host()->rect());
    if (m_content)
        m_content->setGeometry(surfaceRect());
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        if (m_content && watched == m_content)
            m_content->setGeometry(surfaceRect());
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        // Keys meant for the page below (its focus widget, its shortcuts) stay with the dialog.
        if (!isHidden() && isBelowMe(watched) && isTopmost()) {
            // The key itself is swallowed; the focus moves back so that the next one arrives in
            // the dialog.
            if (event->type() == QEvent::KeyPress)
                focusContent();
            return true;
        }
        break;
    default:
        break;
    }
    return FloatingLayer::eventFilter(watched, event);
}

void ModalOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), m_options.scrim);
    if (!m_content)
        return;
    QRectF surface = m_content->geometry();
    if (m_options.placement == ModalPlacement::Sheet)
        surface.adjust(0, 0, 0, kModalRadius); // rounded along the top only
    QPainterPath path;
    path.addRoundedRect(surface, kModalRadius, kModalRadius);
    painter.setClipRect(rect());
    painter.fillPath(path, palette().color(QPalette::Window));
    // A dark card is nearly the colour of the dimmed page behind it; its edge sets it apart.
    if (const AppTheme theme = AppTheme::current(); theme.isDark) {
        painter.setPen(QPen(theme.scheme.outlineVariant, 1));
        painter.drawPath(path.translated(0.5, 0.5));
    }
}

void ModalOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A press the content leaves unhandled arrives here too; inside the surface it must not
    // dismiss the dialog.
    if (m_options.dismissible && !surfaceRect().contains(event->position().toPoint()))
        finish(QVariant());
}

void ModalOverlay::keyPressEvent(QKeyEvent* event)
{
    // Accepted whatever the key, or it would go on to the page as the parent.
    event->accept();
    if (event->key() == Qt::Key_Escape && m_options.dismissible)
        finish(QVariant());
}

bool ModalOverlay::focusNextPrevChild(bool next)
{
    // Tab cycles inside the dialog instead of wandering into the page below.
    focusRoundTabChain(next);
    return true;
}

} // namespace pelorin
