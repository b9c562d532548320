#pragma once

#include "app/core/row.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

class RecordsWatch;

class CentredList;

// The catalogue's antidotes with how many a boat must carry and holds, a count step of one
// each way, and the item editor of each.
class AntidotesScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (BoatPageArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    AntidotesScreen(QString language, qint64 boatId, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }

    QCoro::Task<> load();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    QWidget* card(const Row& row, QWidget* parent);
    bool mayWrite(const QString& code) const;
    QCoro::Task<> changeQuantity(Row row, int step);
    QCoro::Task<> stepInsideSharedBoat(Row row, int step);
    QCoro::Task<> openItem(Row row);

    QString m_language;
    qint64 m_boatId;
    RecordsWatch* m_watch = nullptr; // over the boat's kit, in the gateway the page reads
    CentredList* m_list = nullptr;
    Rows m_rows;
    QHash<QString, qint64> m_counts;
    bool m_loading = true;
};

} // namespace pelorin
