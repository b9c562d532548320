#pragma once

#include "app/core/row.h"
#include "app/medical_kit/medical_incidents.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

class CentredList;

// One first-aid guide: what to do at once, when to get emergency help, the related kit items
// the boat's catalogue holds (with what is on board) and the guidance the texts follow.
class MedicalIncidentScreen : public QWidget {
    Q_OBJECT
public:
    // catalogRows: the kit hub's rows as loaded (code, names and the count on board).
    MedicalIncidentScreen(MedicalIncident incident, QString language, Rows catalogRows, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    QWidget* emergencyCard(QWidget* parent);
    QWidget* relatedItem(const Row& row, QWidget* parent);
    QCoro::Task<> openItem(QString code, QString name);
    QString shownName(const Row& row) const;

    MedicalIncident m_incident;
    QString m_language;
    Rows m_related;
    CentredList* m_list = nullptr;
};

} // namespace pelorin
