#pragma once

#include "app/charters/charter_apa_rules.h"
#include "app/core/row.h"
#include "app/ui/form_dialog_widgets.h"

#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

class AccountDatabase;

// The APA ledger of one charter: the agreed amount, the settlement and its figures, the form
// for top-ups and expenses, the entries and the printed statement. It reads and writes the
// ledger through the charter records of the gateway it is given, and reloads after every change.
class CharterApaPanel : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString charterUuid;
        QString customerName;
        QString captainName; // printed on the statement; empty leaves its lines blank
        QString language;
        bool canEdit = false;
    };

    CharterApaPanel(AccountDatabase& records, Inputs inputs, QWidget* parent = nullptr);

    bool loading() const { return m_loading; }
    const std::vector<CharterApaEntry>& entries() const { return m_entries; }
    CharterApaFigures figures() const { return CharterApaFigures::of(m_entries); }

    // Reads the ledger again; the agreed-amount field then shows the stored amount.
    QCoro::Task<> reload();
    // Stores the typed agreed amount (empty or 0 removes it); ignored while a save runs.
    QCoro::Task<> saveInitialApa();
    // Adds the new-entry form's top-up or expense; ignored while an add runs.
    QCoro::Task<> add();
    // Asks, then deletes the entry.
    QCoro::Task<> remove(QString entryUuid);
    // The statement to the print dialog; a failure is shown as "PDF failed: " and its text.
    QCoro::Task<> exportPdf();

private:
    QWidget* buildAgreedRow(QWidget* parent);
    QWidget* buildForm(QWidget* parent);
    QCoro::Task<> pickDate();
    // Awaits the write, then (while the panel stands) runs `written`; a failure is shown in the
    // transient bar. The ledger reads again on the write's notice.
    QCoro::Task<> writeChange(QCoro::Task<> writing, std::function<void()> written = {});
    void showLedger();
    void showFirstLoadFailure(const QString& message);
    void showDate();

    AccountDatabase& m_records;
    const Inputs m_in;
    std::vector<CharterApaEntry> m_entries;
    bool m_loading = true;
    bool m_saving = false;
    bool m_adding = false;
    CharterApaEntryForm m_form;

    QWidget* m_progress = nullptr;
    QWidget* m_content = nullptr;
    QLineEdit* m_agreed = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_settlementLabel = nullptr;
    QLabel* m_settlementAmount = nullptr;
    QWidget* m_settlementCard = nullptr;
    QVBoxLayout* m_figures = nullptr;
    QComboBox* m_type = nullptr;
    QWidget* m_categoryBox = nullptr;
    QComboBox* m_category = nullptr;
    QLineEdit* m_amount = nullptr;
    QPushButton* m_date = nullptr;
    QLineEdit* m_location = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_receipt = nullptr;
    QPushButton* m_add = nullptr;
    QVBoxLayout* m_cards = nullptr;
};

} // namespace pelorin
