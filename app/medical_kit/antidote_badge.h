#pragma once

#include <QWidget>

namespace pelorin {

// The small square sign of an antidote: a flask on a left-to-right teal gradient.
class AntidoteBadge : public QWidget {
    Q_OBJECT
public:
    explicit AntidoteBadge(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pelorin
