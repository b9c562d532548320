#pragma once

#include "app/boat_finances/financial_summary_figures.h"

#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QGridLayout;

namespace pelorin {

class ListPage;

// The operating result of one company and its boats for a year, a month or all years: seven
// figure cards, one card per boat, and the same figures as a PDF to download or e-mail. Reads
// the signed-in account's own database, also inside a shared boat; every change of company,
// year or period reads everything again, and only the newest load is shown.
class FinancialSummaryScreen : public QWidget {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<FinancialSummaryData>()>;

    explicit FinancialSummaryScreen(QWidget* parent = nullptr);

    // No arguments.
    static QWidget* fromRoute(const QVariant& arguments);

    QCoro::Task<> load();
    // Builds the PDF of these figures and hands it to the download or the e-mail share; a
    // failure shows "Export failed: " and its text.
    QCoro::Task<> exportSummary(QString companyLabel, bool email, FinancialSummaryTotals totals,
                                std::vector<FinancialBoatSummary> boats);

    const FinancialSummaryChoice& choice() const { return m_choice; }
    // Figure cards in a row at the present width.
    int cardsPerRow() const { return m_cardsPerRow; }
    // The width the list gives its content.
    int availableWidth() const;
    // Replaces the database read of the following loads.
    void setLoaderForTesting(Loader loader) { m_loader = std::move(loader); }

protected:
    // The list's viewport takes its new width after the screen's resize: the cards follow it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void choose(const FinancialSummaryChoice& choice);
    QWidget* pickers(QWidget* parent);
    QWidget* exportButtons(QWidget* parent);
    void placeMetrics();
    QString text(const char* greek, const char* english) const;

    QString m_language;
    FinancialSummaryChoice m_choice;
    std::optional<FinancialSummary> m_summary;
    FinancialSummaryChoice m_shownChoice; // the choice m_summary was computed for
    Rows m_companies;
    int m_cardsPerRow = 3;
    Loader m_loader;
    ListPage* m_page = nullptr;
    QWidget* m_metrics = nullptr; // null while no figures are shown
};

} // namespace pelorin
