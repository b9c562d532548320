#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace pelorin {

// A column of rows built only as they come into view: the rows that fill the visible part of the
// scroll area and a small margin below it, then the next ones whenever scrolling or a taller
// window brings the column's end within that reach. A long list thus costs the rows looked at,
// not the rows it could show.
class ViewportColumn : public QWidget {
    Q_OBJECT
public:
    using RowMaker = std::function<QWidget*(int index, QWidget* parent)>;

    // spacing: between rows. replaced: the laid-out section this column's section takes the place
    // of, if any; a new column is not laid out when it builds its first rows, and the old one's
    // place tells how far down they must reach. place: the scroll position the list is to show,
    // which the scroll area takes back once the rows reach below it; none keeps the list where
    // it is.
    ViewportColumn(QScrollArea* scroll, int count, RowMaker make, int spacing, const QWidget* replaced,
                   std::optional<int> place, QWidget* parent = nullptr);

    int count() const { return m_count; }
    int built() const { return m_built; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // How far below the visible part rows are built ahead.
    int margin() const;
    // After the layouts in progress: a column measured while they run may stand where it no
    // longer will.
    void growLater();
    void growIfNear();
    // Builds the next row; answers its height at that width.
    int addRow(int width);
    // A row built after others follows the last of them in the tab order, not the end of the window.
    void followInFocusChain(QWidget* row);

    QPointer<QScrollArea> m_scroll;
    int m_count;
    int m_built = 0;
    RowMaker m_make;
    int m_spacing;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_lastFocus;
    std::optional<int> m_place;
    bool m_growPending = false;
};

} // namespace pelorin
