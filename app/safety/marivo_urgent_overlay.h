#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace pelorin {

class MarivoUrgentLayer;

// Wraps the application's pages. While the assistance receiver publishes an urgent incident,
// the first one in its order shows on a layer over the whole window, above every dialog, and
// the pages stay out of reach: no keys, no focus, and not announced to assistive technology.
class MarivoUrgentOverlay : public QWidget {
    Q_OBJECT
public:
    MarivoUrgentOverlay(QString language, QWidget* page, QWidget* parent = nullptr);
    ~MarivoUrgentOverlay() override;

    void setLanguage(const QString& language);
    QString language() const { return m_language; }
    QWidget* page() const { return m_page; }

    // True while an urgent incident covers the page.
    bool isCovering() const;
    MarivoUrgentLayer* layer() const;

private:
    void showFirstUrgent();

    QString m_language;
    QWidget* m_page;
    QPointer<MarivoUrgentLayer> m_layer;
};

} // namespace pelorin
