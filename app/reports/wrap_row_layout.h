/*
 * A Qt layout that owns its items and whose height depends on the width it is given.
 */
#pragma once

#include <QLayout>
#include <vector>

namespace pelorin {

// Items side by side, wrapping onto further lines when the width runs out.
class WrapRowLayout : public QLayout {
public:
    WrapRowLayout(QWidget* parent, int spacing);
    ~WrapRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    // The largest single width and height among the items, not the size of a full row.
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    // Measures without moving anything; the rect's height of 0 plays no part in the wrapping.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    int arrange(const QRect& rect, bool place) const;

    std::vector<QLayoutItem*> m_items;
    int m_gap;
};

} // namespace pelorin
