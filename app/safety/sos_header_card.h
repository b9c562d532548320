#pragma once

#include <QWidget>

namespace pelorin {

// The emergency hub's header: the title (two lines at most) and two lines about the network,
// on a card with painted sea along its bottom.
class SosHeaderCard : public QWidget {
    Q_OBJECT
public:
    SosHeaderCard(const QString& language, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pelorin
