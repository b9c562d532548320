/*
 * Keeps at most one application root in a layout without margins, passes keyboard focus on to it
 * and signals when the root is replaced.
 */
#include "platform/engine/engine_content_view.h"

#include <QVBoxLayout>

namespace pelorin::engine {

EngineContentView::EngineContentView(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("engineView"));
    setFocusPolicy(Qt::StrongFocus);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void EngineContentView::setRootWidget(QWidget* root)
{
    // Setting the current root again must stop here, or the widget would be scheduled for deletion
    // while still in use.
    if (root == m_root)
        return;
    if (m_root) {
        m_layout->removeWidget(m_root);
        m_root->hide();
        // The old root may be the caller itself; let it return first.
        m_root->deleteLater();
    }
    m_root = root;
    if (root) {
        m_layout->addWidget(root);
        setFocusProxy(root);
    } else {
        setFocusProxy(nullptr);
    }
    emit rootWidgetChanged();
}

} // namespace pelorin::engine
