#pragma once

#include <QWidget>

namespace pelorin {

// Lays its child widgets out left to right at their size hints and wraps to a new row when the
// next one would not fit, as a row of chips does.
class CommunityChipFlow : public QWidget {
    Q_OBJECT
public:
    explicit CommunityChipFlow(QWidget* parent = nullptr);

    void addChip(QWidget* chip);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the chips for that width when asked to; the height they take either way.
    int arrange(int width, bool place) const;

    QList<QWidget*> m_chips;
};

} // namespace pelorin
