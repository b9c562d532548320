#pragma once

#include <QWidget>

namespace pelorin {

// The dashboard's wavy app bar: gradient and waves clipped to the toolbar outline, a menu
// button and the product title that both ask for the side menu, and room for the actions.
class DashboardAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 80;

    explicit DashboardAppBar(QWidget* parent);

    // Rebuilds the leading buttons in language and puts actions (may be null) at the end.
    void rebuild(const QString& language, QWidget* actions);

signals:
    void menuRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pelorin
