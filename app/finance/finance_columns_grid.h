#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QGridLayout;

namespace pelorin {

// Widgets in rows of equal columns, the number of columns chosen from the grid's own width;
// the widgets are placed again whenever the width crosses to another column count.
class FinanceColumnsGrid : public QWidget {
    Q_OBJECT
public:
    using ColumnsForWidth = std::function<int(int width)>;
    FinanceColumnsGrid(ColumnsForWidth columnsFor, int spacing, QWidget* parent = nullptr);

    // Takes the widget as a child.
    void add(QWidget* widget);
    int columns() const { return m_columns; }

    // The rules of the page: figure tiles 3 columns from 350 px, else 2; action buttons 3 from
    // 660 px, 2 from 440 px, else 1.
    static int tileColumns(int width);
    static int buttonColumns(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int columns);

    ColumnsForWidth m_columnsFor;
    QGridLayout* m_grid = nullptr;
    std::vector<QWidget*> m_widgets;
    int m_columns = 0;
};

} // namespace pelorin
