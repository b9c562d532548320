#pragma once

#include "app/safety/muster_plan.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

class CentredList;
struct MusterKind;

// A boat's emergency duty plan: per kind of emergency the built-in guidance, a duty text and
// the crew assigned, kept on this device; the roster comes from the boat's crew workspace.
class MusterListScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (BoatPageArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    MusterListScreen(qint64 boatId, QString boatName, QWidget* parent = nullptr);

    // Downloads the roster unless a download runs; never reports a failure.
    QCoro::Task<> syncRoster();
    QCoro::Task<> exportPdf();

private:
    QCoro::Task<> load();
    void rebuild();
    QWidget* header(QWidget* parent);
    QCoro::Task<> edit(QString kind, QString title);
    QCoro::Task<> addAssignee(QString kind);
    void saveAssignees(const QString& kind, const QStringList& ids);

    qint64 m_boatId;
    QString m_boatName;
    CentredList* m_list = nullptr;
    MusterPlan m_plan;
    bool m_loading = true;
    bool m_syncing = false;
};

} // namespace pelorin
