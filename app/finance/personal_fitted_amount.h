#pragma once

#include <QColor>
#include <QLabel>

class QWidget;

namespace pelorin {

// An amount drawn in one line that shrinks its font until it fits its width.
class PersonalFittedAmount : public QLabel {
    Q_OBJECT
public:
    PersonalFittedAmount(const QString& text, int pixelSize, const QColor& colour, QWidget* parent);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pelorin
