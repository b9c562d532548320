#pragma once

#include <QWidget>

namespace pelorin {

// Wraps the application's pages; the urgent assistance dialog will show above them while an
// urgent incident is held. For now it shows the page alone.
class MarivoUrgentOverlay : public QWidget {
    Q_OBJECT
public:
    MarivoUrgentOverlay(bool greek, QWidget* page, QWidget* parent = nullptr);

    void setGreek(bool greek) { m_greek = greek; }
    bool isGreek() const { return m_greek; }
    QWidget* page() const { return m_page; }

private:
    bool m_greek;
    QWidget* m_page;
};

} // namespace pelorin
