#pragma once

#include "app/medical_kit/medical_kit_list_rules.h"

#include <QFrame>

class QLabel;

namespace pelorin {

// A list card's expiry box: the state's label, the date under it and an edit sign, in the
// state's colours. A tap emits tapped only when the box reacts.
class MedicalExpiryBox : public QFrame {
    Q_OBJECT
public:
    MedicalExpiryBox(const MedicalExpiryBadge& badge, bool reacts, QWidget* parent);

    void setBadge(const MedicalExpiryBadge& badge);
    QString labelText() const;
    QString dateText() const;

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_sign = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_edit = nullptr;
    bool m_reacts;
};

} // namespace pelorin
