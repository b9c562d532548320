#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace pelorin {

// A column of cards built only as they come near the view: a batch at first, then the next
// batch whenever the column's end is less than a screen below the visible part. A long board
// thus costs the cards looked at, not the cards it could show.
class CommunityCardColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBatch = 12;
    using CardMaker = std::function<QWidget*(int index, QWidget* parent)>;

    CommunityCardColumn(QScrollArea* scroll, int count, CardMaker make, QWidget* parent = nullptr);

    int count() const { return m_count; }
    int built() const { return m_built; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void growIfNear();

    QPointer<QScrollArea> m_scroll;
    int m_count;
    int m_built = 0;
    CardMaker m_make;
    QVBoxLayout* m_column = nullptr;
};

} // namespace pelorin
