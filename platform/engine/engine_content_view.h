#pragma once

#include "platform/engine/engine_api.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace pelorin::engine {

// The engine's view: the widget the host embeds and the application fills with its root.
class EngineContentView final : public QWidget, public EngineView {
    Q_OBJECT
public:
    explicit EngineContentView(QWidget* parent = nullptr);

    // Takes ownership of root; a previous root is deleted once control returns to the loop.
    void setRootWidget(QWidget* root) override;
    QWidget* rootParent() override { return this; }
    QWidget* rootWidget() const { return m_root; }

signals:
    void rootWidgetChanged();

private:
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_root;
};

} // namespace pelorin::engine
