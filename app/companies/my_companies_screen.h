#pragma once

#include "app/companies/company.h"
#include "app/companies/company_fields.h"

#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QBoxLayout;
class QPushButton;

namespace pelorin {

class ListPage;

// The owner's companies: a card to look a company up or enter it by hand, one card per company
// with its details and actions, a dialog to add or edit one and a guarded delete. Every change
// waits for the verified drive backup. Opened with a prefill (from the VAT lookup), it opens the
// new-company dialog with it once the list has loaded.
class MyCompaniesScreen : public QWidget {
    Q_OBJECT
public:
    explicit MyCompaniesScreen(std::optional<CompanyTexts> prefill = std::nullopt, QWidget* parent = nullptr);

    // Arguments: {prefill: map of column to text}, optional.
    static QWidget* fromRoute(const QVariant& arguments);

    QCoro::Task<> load();
    // Opens the add (no company) or edit dialog and saves what it gives.
    QCoro::Task<> edit(std::optional<Company> company = std::nullopt, CompanyTexts prefill = {});
    QCoro::Task<> remove(Company company);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> shareBillingDetails(Company company);
    QCoro::Task<> updateExistingCompany(Company company);
    // Opens the VAT lookup for a new company and reloads when it closes.
    QCoro::Task<> openLookup();
    QCoro::Task<> backupPersonalData();
    // Runs the write; then reloads, shows `done` and waits for the backup. A failed write shows
    // its error and nothing follows.
    QCoro::Task<> finishChange(std::function<QCoro::Task<>()> change, QString done);
    QCoro::Task<> openPrefillOnce();

    void build();
    void placeNewButton();
    // A narrow window stacks the lookup card's two buttons.
    void arrangeForWidth();
    QString text(const char* greek, const char* english) const;

    std::optional<CompanyTexts> m_prefill;
    bool m_prefillOpened = false;
    std::vector<Company> m_companies;
    QString m_language;
    ListPage* m_page = nullptr;
    QPushButton* m_newButton = nullptr;
    QBoxLayout* m_lookupButtons = nullptr; // null while the list is not shown
};

} // namespace pelorin
