#pragma once

#include "app/charters/charter_apa_panel.h"
#include "app/core/row.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;
class CentredList;
class CharterPage;

// The full page of a charter's APA ledger: the app bar "APA · " and the boat's name over the
// scrolling panel.
class CharterApaScreen : public QWidget {
    Q_OBJECT
public:
    CharterApaScreen(AccountDatabase& records, const QString& boatName, CharterApaPanel::Inputs inputs,
                     QWidget* parent = nullptr);

    // The page of a charter row of the finance page, which refreshes once the page has closed.
    // Nothing happens for a row without uuid, inside a shared boat or without the right to read
    // the finances; the ledger can be changed with the right to update them.
    static QCoro::Task<> open(CharterPage* screen, Row charter);

    CharterApaPanel* panel() const { return m_panel; }

private:
    void buildPanel();

    AccountDatabase& m_records;
    const CharterApaPanel::Inputs m_inputs;
    CentredList* m_list = nullptr;
    CharterApaPanel* m_panel = nullptr;
};

} // namespace pelorin
