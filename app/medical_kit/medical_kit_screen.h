#pragma once

#include "app/core/row.h"
#include "app/medical_kit/medical_search.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <deque>
#include <optional>

#include <qcoro/qcorotask.h>

class QAction;
class QLineEdit;

namespace pelorin {

class RecordsWatch;

class CentredList;
struct MedicalIncident;

// The entry page of a boat's medical kit: three tiles while the search is empty, else the
// first-aid guides and the catalogue rows the query finds. Given a code, the item's editor
// opens once, and closing it closes this page too.
class MedicalKitScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (MedicalKitArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    MedicalKitScreen(QString language, qint64 boatId, std::optional<QString> openCode = std::nullopt,
                     QWidget* parent = nullptr);

    // Catalogue reads that have completed (failed ones too), for tests that wait for a reload.
    int loadsCompletedForTesting() const { return m_loadsCompleted; }
    QLineEdit* searchField() const { return m_search; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> loadCatalog();
    void openCodeOnce();
    void setQuery(const QString& query);
    void rebuild();
    void appendResults(size_t count);
    QWidget* tiles(QWidget* parent);
    QWidget* incidentResult(int index, const MedicalIncident& incident, QWidget* parent);
    QWidget* catalogResult(qsizetype index, QWidget* parent);
    QString shownName(const Row& row) const;
    QCoro::Task<> openIncident(int index);
    QCoro::Task<> openInfo(qsizetype index);
    QCoro::Task<> openEditor(qsizetype index);
    QCoro::Task<> openEditorThenClose(Row row);
    QCoro::Task<> openTile(QString route, QVariantMap arguments);

    QString m_language;
    qint64 m_boatId;
    RecordsWatch* m_watch = nullptr; // over the boat's kit, in the gateway the page reads
    std::optional<QString> m_openCode;
    QLineEdit* m_search = nullptr;
    QAction* m_clear = nullptr;
    CentredList* m_list = nullptr;
    Rows m_rows;
    MedicalCatalogSearch m_catalogSearch;
    QString m_query;
    // Results still to be built for the shown query; a new query starts a new generation.
    std::deque<int> m_pendingIncidents;
    std::deque<qsizetype> m_pendingRows;
    int m_resultGeneration = 0;
    bool m_openedOnce = false;
    int m_loadsCompleted = 0;
};

} // namespace pelorin
