#pragma once

#include "app/core/row.h"

#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

class AccountDatabase;

// The passenger list of one saved charter, in the editor's passengers step: a heading with the
// count, "Add passenger" and one card per passenger that opens the passenger dialog, with a
// delete that asks first. Without the edit right the list is read-only.
class CharterPassengersPanel : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString charterUuid;
        QString startDate; // the charter's stored start_date: a new passenger's embarkation date
        QString departurePort; // the editor's departure port: a new passenger's embarkation port
        QString language;
        bool canEdit = false;
    };

    // The records are the editor's, which outlive the panel.
    CharterPassengersPanel(AccountDatabase& records, Inputs inputs, QWidget* parent = nullptr);

    const Inputs& inputs() const { return m_inputs; }
    bool loading() const { return m_loading; }
    const Rows& rows() const { return m_rows; }

    QCoro::Task<> reload();
    // The dialog for the passenger, or for a new one; the list reloads after a save.
    QCoro::Task<> edit(std::optional<Row> passenger);
    QCoro::Task<> remove(Row passenger);

private:
    void build();
    QWidget* buildCard(const Row& passenger, QWidget* parent);

    AccountDatabase& m_records;
    const Inputs m_inputs;
    Rows m_rows;
    bool m_loading = true;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
};

} // namespace pelorin
