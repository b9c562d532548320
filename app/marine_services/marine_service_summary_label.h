#pragma once

#include <QWidget>

namespace pelorin {

// Wrapping text of at most three lines at its width, the third cut with an ellipsis when more
// follows.
class MarineServiceSummaryLabel : public QWidget {
    Q_OBJECT
public:
    MarineServiceSummaryLabel(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setColour(const QColor& colour);
    // The lines as painted at that width.
    QStringList lines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_colour;
};

} // namespace pelorin
