/*
 * Keeps the window's urgent layer in step with the published incidents. Each incidentsChanged
 * signal runs showFirstUrgent, which looks for the first urgent incident and creates, updates,
 * replaces or dismisses the layer. Whether m_layer is set is the whole covering state, and the
 * accessibility class reads it through isCovering. When that state flips, a reorder event tells
 * assistive technology to ask for the children again.
 */
#include "app/safety/marivo_urgent_overlay.h"

#include "app/safety/marivo_alerts.h"
#include "app/safety/marivo_urgent_layer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorin {

namespace {

// The overlay as assistive technology sees it: without the page while an incident covers it.
class MarivoUrgentOverlayAccessible : public QAccessibleWidget {
public:
    explicit MarivoUrgentOverlayAccessible(MarivoUrgentOverlay* overlay) : QAccessibleWidget(overlay, QAccessible::Pane)
    {
    }

    // The four child queries have to agree: if one of them still answered while covered, a screen
    // reader could reach the page through it.
    int childCount() const override { return covered() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        return covered() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return covered() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return covered() ? nullptr : QAccessibleWidget::childAt(x, y);
    }

private:
    bool covered() const { return static_cast<const MarivoUrgentOverlay*>(widget())->isCovering(); }
};

QAccessibleInterface* marivoUrgentOverlayAccessible(const QString& className, QObject* object)
{
    // Qt also asks with the names of the object's base classes; null for those leaves them to
    // other factories.
    if (className != QLatin1String(MarivoUrgentOverlay::staticMetaObject.className()))
        return nullptr;
    auto* overlay = qobject_cast<MarivoUrgentOverlay*>(object);
    return overlay ? new MarivoUrgentOverlayAccessible(overlay) : nullptr;
}

} // namespace

MarivoUrgentOverlay::MarivoUrgentOverlay(QString language, QWidget* page, QWidget* parent)
    : QWidget(parent), m_language(std::move(language)), m_page(page)
{
    // Factories are registered for the whole process, so a second overlay must not install this
    // one again.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&marivoUrgentOverlayAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setObjectName(QStringLiteral("marivoUrgentOverlay"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    connect(&MarivoAlerts::instance(), &MarivoAlerts::incidentsChanged, this, &MarivoUrgentOverlay::showFirstUrgent);
    // An incident may have been published before the signal was connected.
    showFirstUrgent();
}

MarivoUrgentOverlay::~MarivoUrgentOverlay()
{
    // The layer lives on the window, which may outlast the overlay.
    delete m_layer;
}

bool MarivoUrgentOverlay::isCovering() const
{
    // m_layer is a QPointer, so this turns false by itself when the window deletes the layer with
    // its children.
    return m_layer != nullptr;
}

MarivoUrgentLayer* MarivoUrgentOverlay::layer() const
{
    return m_layer;
}

void MarivoUrgentOverlay::setLanguage(const QString& language)
{
    m_language = language;
    if (m_layer)
        m_layer->setLanguage(language);
}

void MarivoUrgentOverlay::showFirstUrgent()
{
    const auto& incidents = MarivoAlerts::instance().incidents();
    const auto urgent = std::find_if(incidents.begin(), incidents.end(), &MarivoAlerts::isUrgent);
    // Read before the layer changes. One urgent incident following another is true before and
    // after, so no reorder event goes out.
    const bool wasCovering = isCovering();
    if (urgent == incidents.end()) {
        if (m_layer)
            m_layer->dismiss();
        // Cleared here so that isCovering() is false at once, whenever the layer itself goes.
        m_layer = nullptr;
    } else {
        // The layer belongs on the window that holds the overlay now.
        if (m_layer && m_layer->host() != window()) {
            delete m_layer;
            m_layer = nullptr;
        }
        if (!m_layer)
            m_layer = new MarivoUrgentLayer(window());
        m_layer->showIncident(*urgent, m_language);
    }
    if (wasCovering != isCovering()) {
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
}

} // namespace pelorin
