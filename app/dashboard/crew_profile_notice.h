#pragma once

#include <QFrame>

class QKeyEvent;
class QMouseEvent;

namespace pelorin {

// The card on a shared boat's dashboard that tells a crew member the private maritime profile
// a crew manifest needs is incomplete. A tap (or Enter or Space) anywhere on it is opened().
class CrewProfileNotice : public QFrame {
    Q_OBJECT
public:
    explicit CrewProfileNotice(const QString& language, QWidget* parent = nullptr);

signals:
    void opened();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace pelorin
