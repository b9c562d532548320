#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace pelorin {

// A borderless area that scrolls a column of widgets up and down, never sideways. The column
// has no margins; its widgets take canvas() as their parent.
class ScrollColumn : public QScrollArea {
    Q_OBJECT
public:
    ScrollColumn(const QString& objectName, int spacing, QWidget* parent = nullptr);

    QWidget* canvas() const { return widget(); }
    QVBoxLayout* column() const { return m_column; }

private:
    QVBoxLayout* m_column = nullptr;
};

} // namespace pelorin
