#pragma once

#include "app/personal_finances/personal_finance_entry.h"

#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

namespace pelorin {

class ListPage;

// The owner's personal income and expenses: a year and month filter, the period's totals, one
// sum per category, the entry history with edit and delete, an add dialog and the period's PDF
// report. Always on the signed-in account's own database. Opened with openAddOnStart, it opens
// the add dialog once after a successful first load.
class PersonalFinancesScreen : public QWidget {
    Q_OBJECT
public:
    explicit PersonalFinancesScreen(bool openAddOnStart = false, QWidget* parent = nullptr);

    // Arguments: {openAddOnStart: bool}, optional.
    static QWidget* fromRoute(const QVariant& arguments);

    QCoro::Task<> load();
    // The add (no entry) or edit dialog, then the write and a reload.
    QCoro::Task<> edit(std::optional<PersonalFinanceEntry> entry = std::nullopt);
    QCoro::Task<> remove(PersonalFinanceEntry entry);
    // The period's report, shared by e-mail or handed to the printing share.
    QCoro::Task<> exportPdf(bool email);

    // Cards in a row of the category grids at the present width.
    int cardsPerRow() const { return m_cardsPerRow; }
    // The width the list gives its content.
    int availableWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The list's viewport takes its new width only after the screen's resize: the card grids
    // follow the viewport.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // The totals, the category cards and the history of the selected period.
    void buildFigures();
    QWidget* filterRow(QWidget* parent);
    void placeAddButton();
    QCoro::Task<> openAddOnce();
    QString text(const char* greek, const char* english) const;

    bool m_openAddOnStart = false;
    bool m_firstLoadDone = false;
    std::vector<PersonalFinanceEntry> m_entries;
    int m_year = 0;
    int m_month = 0;
    int m_cardsPerRow = 3;
    QString m_language;
    ListPage* m_page = nullptr;
    QWidget* m_figures = nullptr; // null while the list is not shown
    QPushButton* m_addButton = nullptr;
};

} // namespace pelorin
