#pragma once

#include <QLayout>
#include <QList>

namespace pelorin {

// Lays its widgets out in rows at their size hints, left to right, starting a new row when the
// width runs out; hidden widgets take no place. The height follows the width, so a card grows
// with its chips. With the alignment Qt::AlignRight each row ends at the right edge.
class ChipFlowLayout : public QLayout {
public:
    explicit ChipFlowLayout(QWidget* parent, int spacing = 6);
    ~ChipFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The height the rows take in rect; places the items when place is set.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> m_items;
    int m_gap;
};

} // namespace pelorin
