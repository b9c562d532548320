#pragma once

#include <QLabel>

namespace pelorin {

// One line of plain text (an amount) whose type shrinks from `pixelSize` down to at most
// `smallestPixelSize` until it fits the label's width. Any width will do for its layout.
class ShrinkingLabel : public QLabel {
    Q_OBJECT
public:
    ShrinkingLabel(const QString& text, int pixelSize, int smallestPixelSize, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    int m_pixelSize;
    int m_smallestPixelSize;
};

} // namespace pelorin
