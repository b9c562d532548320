#pragma once

#include <QLabel>

namespace pelorin {

// One line of plain text that ends in "…" when its width cannot hold it; the whole text is
// then its tool tip. Names of any length (300 characters are accepted) keep their row.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_fullText;
};

// An ElidedLabel in the plain-label look: pixel size, weight and colour.
ElidedLabel* elidedLabel(const QString& text, int pixelSize, int weight, const QColor& colour, QWidget* parent);

} // namespace pelorin
