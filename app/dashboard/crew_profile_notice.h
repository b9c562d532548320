#pragma once

#include <QFrame>

namespace pelorin {

// The card on a shared boat's dashboard that tells a crew member the private maritime profile
// a crew manifest needs is incomplete.
class CrewProfileNotice : public QFrame {
    Q_OBJECT
public:
    explicit CrewProfileNotice(const QString& language, QWidget* parent = nullptr);
};

} // namespace pelorin
