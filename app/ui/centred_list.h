#pragma once

#include <QMargins>
#include <QScrollArea>

class QVBoxLayout;

namespace pelorin {

// A scrolling page body whose content is a column at most maxWidth wide, centred in the
// space, with margins around it.
class CentredList : public QScrollArea {
    Q_OBJECT
public:
    explicit CentredList(int maxWidth, QMargins margins, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }
    // Removes every item of the column (widgets are deleted later), for screens that rebuild.
    void clear();

private:
    QVBoxLayout* m_column = nullptr;
};

} // namespace pelorin
