#pragma once

#include <QWidget>

namespace pelorin {

class CentredList;

// The guide to encounters between two sailing vessels: two schematics and six rule cards.
class SailingRightOfWayScreen : public QWidget {
    Q_OBJECT
public:
    explicit SailingRightOfWayScreen(QWidget* parent = nullptr);

private:
    void rebuild();

    CentredList* m_list = nullptr;
};

} // namespace pelorin
