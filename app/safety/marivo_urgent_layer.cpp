#include "app/safety/marivo_urgent_layer.h"

#include "app/safety/marivo_links.h"
#include "app/safety/urgent_marivo_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>

namespace pelorin {

namespace {

constexpr int kUrgentLayerEdge = 24; // the least gap between the card and the window's edges
constexpr int kUrgentLayerMinWidth = 280;
constexpr int kUrgentLayerMaxWidth = 560;

} // namespace

MarivoUrgentLayer::MarivoUrgentLayer(QWidget* window) : FloatingLayer(window, Stacking::OnTop)
{
    setObjectName(QStringLiteral("marivoUrgentLayer"));
    setAttribute(Qt::WA_NoMousePropagation);
    // A tap on the barrier leaves the keys where they are; the layer takes them only when the
    // card has no control that can.
    setFocusPolicy(Qt::NoFocus);
    m_previousFocus = QApplication::focusWidget();
    qApp->installEventFilter(this);
    placeInHost();
    setVisible(true);
}

MarivoUrgentLayer::~MarivoUrgentLayer()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void MarivoUrgentLayer::showIncident(const JsonValue& incident, const QString& language)
{
    const QString id = marivoIncidentText(incident.value(QStringLiteral("id"))).value_or(QString());
    if (m_dialog && m_dialog->incidentId() == id) {
        m_dialog->setIncident(incident);
        m_dialog->setLanguage(language);
        return;
    }
    if (m_dialog) {
        // Another incident starts afresh: not busy, no error. The old card may still be
        // finishing its acknowledgement, so it goes after the current event.
        m_dialog->hide();
        m_dialog->setParent(nullptr);
        m_dialog->deleteLater();
    }
    m_dialog = new UrgentMarivoDialog(incident, language, this);
    m_dialog->installEventFilter(this);
    m_dialog->show();
    placeInHost();
    m_dialog->acknowledgeButton()->setFocus(Qt::OtherFocusReason);
}

void MarivoUrgentLayer::setLanguage(const QString& language)
{
    if (m_dialog) {
        m_dialog->setLanguage(language);
        placeInHost();
    }
}

void MarivoUrgentLayer::dismiss()
{
    qApp->removeEventFilter(this);
    hide();
    if (m_previousFocus && m_previousFocus->isVisible())
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    deleteLater();
}

QRect MarivoUrgentLayer::cardRect() const
{
    const QRect area = rect();
    const int maxWidth = std::max(0, std::min(kUrgentLayerMaxWidth, area.width() - 2 * kUrgentLayerEdge));
    const int width = std::max(std::min(kUrgentLayerMinWidth, area.width()), maxWidth);
    const int maxHeight = std::max(0, area.height() - 2 * kUrgentLayerEdge);
    const int height = std::min(m_dialog->preferredHeight(width), maxHeight);
    return QRect((area.width() - width) / 2, (area.height() - height) / 2, width, height);
}

void MarivoUrgentLayer::placeInHost()
{
    setGeometry(host()->rect());
    if (m_dialog)
        m_dialog->setGeometry(cardRect());
}

bool MarivoUrgentLayer::isBelowMe(const QObject* receiver) const
{
    // A shortcut or action counts as part of the widget it belongs to.
    const QWidget* widget = receiver->isWidgetType() ? static_cast<const QWidget*>(receiver)
                                                     : qobject_cast<const QWidget*>(receiver->parent());
    if (!widget || widget == this || isAncestorOf(widget))
        return false;
    // Popups opened from the window count as part of it.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == host())
            return true;
    }
    return false;
}

void MarivoUrgentLayer::focusDialog()
{
    m_focusQueued = false;
    if (isHidden() || !m_dialog)
        return;
    QWidget* preferred = m_dialog->focusWidget();
    if (!preferred || !m_dialog->isAncestorOf(preferred) || !preferred->isEnabled())
        preferred = m_dialog->acknowledgeButton();
    if (preferred->isEnabled())
        preferred->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

bool MarivoUrgentLayer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // The card's content changing (an error shown under the links) resizes the card too.
        if (m_dialog && watched->isWidgetType()
            && (watched == m_dialog || m_dialog->isAncestorOf(static_cast<QWidget*>(watched))))
            placeInHost();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        if (!isHidden() && isBelowMe(watched)) {
            if (event->type() == QEvent::KeyPress)
                focusDialog();
            return true;
        }
        break;
    case QEvent::FocusIn:
        // Something below took the focus (a page that finished loading, a dialog opened later):
        // it goes back to the card once that widget has settled.
        if (!isHidden() && isBelowMe(watched) && !m_focusQueued) {
            m_focusQueued = true;
            QMetaObject::invokeMethod(this, &MarivoUrgentLayer::focusDialog, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return FloatingLayer::eventFilter(watched, event);
}

void MarivoUrgentLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, kBarrierAlpha));
}

void MarivoUrgentLayer::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void MarivoUrgentLayer::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void MarivoUrgentLayer::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void MarivoUrgentLayer::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void MarivoUrgentLayer::keyPressEvent(QKeyEvent* event)
{
    // Escape and every other key the card left alone end here: the barrier cannot be dismissed.
    event->accept();
}

bool MarivoUrgentLayer::focusNextPrevChild(bool next)
{
    // Tab cycles inside the card. When nothing in it takes keys now (the button is busy), the
    // barrier holds them.
    if (!focusRoundTabChain(next))
        setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace pelorin
