#pragma once

#include <QColor>
#include <QWidget>

namespace pelorin {

// The sea gradient with a wave along the bottom that app bars carry behind their title. It
// fills its whole area and takes no pointer input.
class NauticalAppBarBackground : public QWidget {
    Q_OBJECT
public:
    explicit NauticalAppBarBackground(QWidget* parent = nullptr);

    // The bar's wave colour at that opacity: a tint that keeps the bar's white signs readable.
    static QColor tint(qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pelorin
