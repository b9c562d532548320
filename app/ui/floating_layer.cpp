#include "app/ui/floating_layer.h"

#include <QApplication>
#include <QEvent>

namespace pelorin {

FloatingLayer::FloatingLayer(QWidget* host, Stacking stacking) : QWidget(host), m_stacking(stacking)
{
    Q_ASSERT(host);
    host->installEventFilter(this);
    // Newest first among its kind; a layer that stays on top keeps its place above.
    raise();
    restack();
}

FloatingLayer::~FloatingLayer()
{
    if (QWidget* h = host())
        h->removeEventFilter(this);
}

bool FloatingLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == host()) {
        switch (event->type()) {
        case QEvent::Resize:
            placeInHost();
            break;
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
            // A child the host adds (a rebuilt page, a newly pushed page) would cover the layers.
            // Widgets moved in from elsewhere announce themselves only when polished.
            restack();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FloatingLayer::restack()
{
    // The host's children are in stacking order; raising the layers in that order lifts them
    // above everything else and keeps the newest layer on top, after it those that stay on top.
    QList<QWidget*> layers;
    QList<QWidget*> onTop;
    for (QObject* child : host()->children()) {
        if (auto* layer = qobject_cast<FloatingLayer*>(child))
            (layer->m_stacking == Stacking::OnTop ? onTop : layers) << layer;
    }
    for (QWidget* layer : layers + onTop)
        layer->raise();
}

QList<QWidget*> FloatingLayer::tabChain() const
{
    QList<QWidget*> chain;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            chain << w;
    }
    return chain;
}

bool FloatingLayer::focusRoundTabChain(bool next)
{
    const QList<QWidget*> chain = tabChain();
    if (chain.isEmpty())
        return false;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype count = chain.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace pelorin
