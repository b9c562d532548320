#pragma once

#include <QPointer>
#include <QWidget>

namespace pelorin {

class MarivoUrgentLayer;

// Wraps the application's pages. While the assistance receiver publishes an urgent incident,
// the first one in its order shows on a layer over the whole window, above every dialog, and
// the pages stay out of reach: no keys, no focus, and not announced to assistive technology.
class MarivoUrgentOverlay : public QWidget {
    Q_OBJECT
public:
    MarivoUrgentOverlay(bool greek, QWidget* page, QWidget* parent = nullptr);
    ~MarivoUrgentOverlay() override;

    void setGreek(bool greek);
    bool isGreek() const { return m_greek; }
    QWidget* page() const { return m_page; }

    // True while an urgent incident covers the page.
    bool isCovering() const;
    MarivoUrgentLayer* layer() const;

private:
    void showFirstUrgent();

    bool m_greek;
    QWidget* m_page;
    QPointer<MarivoUrgentLayer> m_layer;
};

} // namespace pelorin
