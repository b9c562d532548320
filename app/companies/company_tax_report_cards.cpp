/*
 * Turns a CompanyTaxView into the cards of the tax report: a summary of the totals, then analysis
 * cards for months, years, revenue and expenses. The cards are put together from shared builders
 * for a frame, a label with an amount, a fill bar and a collapsible section. Recorded amounts stay
 * whole cents until Money formats them, and floating point serves only for the bar fractions. No
 * state is kept between calls, so new figures are shown by building the cards again.
 */
#include "app/companies/company_tax_report_cards.h"

#include "app/companies/company_tax_estimate.h"
#include "app/companies/company_tax_icons.h"
#include "app/companies/tax_trend_chart.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/column_card.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorin {

namespace {

// Both arrays run from January at 0 and must keep the same twelve months in the same order, since
// taxMonthName reads either one with the same index.
const char* const kTaxMonthsGreek[] = {"Ιαν",  "Φεβ", "Μαρ", "Απρ", "Μάι", "Ιουν",
                                       "Ιουλ", "Αυγ", "Σεπ", "Οκτ", "Νοε", "Δεκ"};
const char* const kTaxMonthsEnglish[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The month indexes the arrays directly, so it must be 0 to 11: 0 gives "Jan" and 11 gives "Dec".
QString taxMonthName(const QString& language, int month)
{
    return pickText(language, kTaxMonthsGreek[month], kTaxMonthsEnglish[month]);
}

// A card with the title in bold above its content.
QFrame* taxDashboardCard(const QString& objectName, const QString& title, QWidget* parent)
{
    QFrame* card = taxCardFrame(objectName, parent);
    taxCardColumn(card)->addWidget(plainLabel(title, 16, 700, AppTheme::current().scheme.onSurface, card));
    return card;
}

// A month name that shrinks its font until it fits its twelfth of the width.
class TaxMonthLabel : public QLabel {
public:
    TaxMonthLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setAlignment(Qt::AlignCenter);
        // An explicit minimum replaces the one QLabel derives from its text. Without it the names
        // would hold the row at their full width, and resizeEvent would not get a narrow width to
        // shrink for.
        setMinimumWidth(1);
        styleLabel(this, 11, 400, AppTheme::current().scheme.onSurfaceVariant);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Each resize starts again from 11 pixels, so a name that shrank on a narrow page grows
        // back on a wider one. The size then drops a pixel at a time until the text fits, and
        // stops at 6 even if it is still too wide.
        QFont fitted = font();
        int pixels = 11;
        fitted.setPixelSize(pixels);
        while (pixels > 6 && QFontMetrics(fitted).horizontalAdvance(text()) > width()) {
            fitted.setPixelSize(--pixels);
        }
        setFont(fitted);
    }
};

// Shows the same twelve months twice: as a chart with the month names under it, and as rows with
// the exact amounts inside a section that starts collapsed. Both read the monthly arrays of the
// figures, so they cannot disagree.
QWidget* taxTrendsCard(const CompanyTaxView& view, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const QString& language = view.language;
    QFrame* card = taxDashboardCard(QStringLiteral("taxTrendsCard"),
                                    pickText(language, "Μηνιαία εξέλιξη", "Monthly trends"), parent);
    QVBoxLayout* column = taxCardColumn(card);
    QLabel* legend = plainLabel(
        pickText(language, "Πράσινο: έσοδα • Πορτοκαλί: έξοδα", "Teal: revenue • Orange: expenses"), 12, 400,
        theme.scheme.onSurfaceVariant, card);
    column->addWidget(legend);
    auto* chart = new TaxTrendChart(card);
    chart->setMonths(view.figures.monthlyRevenue, view.figures.monthlyExpenses);
    column->addWidget(chart);
    auto* months = new QWidget(card);
    auto* monthRow = new QHBoxLayout(months);
    monthRow->setContentsMargins(0, 0, 0, 0);
    monthRow->setSpacing(0);
    // Equal stretch with no margins or spacing gives each name the same share of the width: 50
    // pixels each in a row of 600.
    for (int m = 0; m < 12; ++m)
        monthRow->addWidget(new TaxMonthLabel(taxMonthName(language, m), months), 1);
    column->addWidget(months);

    auto* details = new QWidget(card);
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(6);
    for (int m = 0; m < 12; ++m) {
        const qint64 revenue = view.figures.monthlyRevenue[size_t(m)];
        const qint64 expenses = view.figures.monthlyExpenses[size_t(m)];
        auto* row = new QWidget(details);
        // Object names count months from 1 while the arrays count from 0, so taxMonthRow1 holds
        // index 0.
        row->setObjectName(QStringLiteral("taxMonthRow%1").arg(m + 1));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(plainLabel(taxMonthName(language, m), 14, 600, theme.scheme.onSurface, row));
        texts->addWidget(plainLabel(pickText(language, "Έσοδα: ", "Revenue: ") + Money::fromCents(revenue).text()
                                        + QStringLiteral("  /  ") + pickText(language, "Έξοδα: ", "Expenses: ")
                                        + Money::fromCents(expenses).text(),
                                    12, 400, theme.scheme.onSurfaceVariant, row));
        rowLayout->addLayout(texts, 1);
        // Subtracted in cents, so the difference is exact and may be negative: revenue 100000 and
        // expenses 125000 give -25000.
        QLabel* difference = plainLabel(Money::fromCents(revenue - expenses).text(), 14, 600, theme.scheme.onSurface,
                                        row);
        // The twelve rows share this name, so a particular difference has to be looked up through
        // its own taxMonthRow.
        difference->setObjectName(QStringLiteral("taxMonthDifference"));
        rowLayout->addWidget(difference, 0, Qt::AlignRight | Qt::AlignVCenter);
        detailColumn->addWidget(row);
    }
    column->addWidget(taxExpandable(QStringLiteral("taxMonthlyDetails"),
                                    pickText(language, "Αναλυτικά ανά μήνα", "Monthly details"), QString(), details,
                                    card));
    return card;
}

// Draws one year as two amount rows, each with a bar under it. The scale is the amount in cents
// that fills a bar; it must be above zero, and the same for both years if their bars are to be
// compared by length.
QWidget* taxComparisonBar(const QString& label, qint64 revenue, qint64 expenses, double scale, const QString& language,
                          QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("taxComparison") + label);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    column->addWidget(plainLabel(label, 14, 700, AppTheme::current().scheme.onSurface, block));
    column->addWidget(
        taxAmountRow(QString(), pickText(language, "Έσοδα", "Revenue"), Money::fromCents(revenue), false, block));
    // A total below zero is drawn as an empty bar, while the row above still shows its real
    // amount. With a scale of 200000, revenue of 50000 fills a quarter.
    column->addWidget(taxFillBar(double(std::max<qint64>(revenue, 0)) / scale, CompanyTaxColours::revenue(), block));
    column->addWidget(
        taxAmountRow(QString(), pickText(language, "Έξοδα", "Expenses"), Money::fromCents(expenses), false, block));
    column->addWidget(taxFillBar(double(std::max<qint64>(expenses, 0)) / scale, CompanyTaxColours::expenses(), block));
    return block;
}

QWidget* taxComparisonCard(const CompanyTaxView& view, QWidget* parent)
{
    const QString& language = view.language;
    QFrame* card = taxDashboardCard(QStringLiteral("taxComparisonCard"),
                                    pickText(language, "Σύγκριση ετών", "Year comparison"), parent);
    QVBoxLayout* column = taxCardColumn(card);
    if (view.samePeriod) {
        QLabel* same = plainLabel(pickText(language, "Ίδια ημερολογιακή περίοδος", "Same calendar period"), 12, 400,
                                  AppTheme::current().scheme.onSurfaceVariant, card);
        same->setObjectName(QStringLiteral("taxSamePeriod"));
        column->addWidget(same);
    }
    const CompanyTaxFigures& figures = view.figures;
    // The largest of the four totals fills its bar and the others are measured against it. Totals
    // of 80000 and 50000 last year and 100000 and 60000 this year give a scale of 100000 and bars
    // at 0.8, 0.5, 1.0 and 0.6. The extra 1 keeps the divisor above zero when the totals are all
    // zero or less.
    const double scale = double(
        std::max({figures.previousRevenue, figures.previousExpenses, view.revenueTotal, view.expenseTotal, qint64(1)}));
    column->addWidget(taxComparisonBar(QString::number(view.taxYear - 1), figures.previousRevenue,
                                       figures.previousExpenses, scale, language, card));
    column->addWidget(
        taxComparisonBar(QString::number(view.taxYear), view.revenueTotal, view.expenseTotal, scale, language, card));
    return card;
}

QWidget* taxBreakdownCard(const CompanyTaxView& view, QWidget* parent)
{
    const QString& language = view.language;
    QFrame* card = taxDashboardCard(QStringLiteral("taxExpenseBreakdownCard"),
                                    pickText(language, "Ανάλυση εξόδων", "Expense breakdown"), parent);
    QVBoxLayout* column = taxCardColumn(card);
    // The list is fetched once and shown in the order breakdown() gives it. When it is empty the
    // card still appears, with a single line saying so.
    const std::vector<CompanyTaxCategory> categories = view.figures.breakdown();
    if (categories.empty()) {
        QLabel* none = plainLabel(pickText(language, "Δεν υπάρχουν καταχωρίσεις.", "No records."), 14, 400,
                                  AppTheme::current().scheme.onSurfaceVariant, card);
        none->setObjectName(QStringLiteral("taxNoCategories"));
        column->addWidget(none);
    }
    for (std::size_t i = 0; i < categories.size(); ++i) {
        // These names count from 0, unlike the month rows, so the first category is taxCategory0.
        column->addWidget(taxAmountRow(QStringLiteral("taxCategory%1").arg(i), categories[i].label,
                                       Money::fromCents(categories[i].cents), false, card));
        // The bar shows the category's share of all expenses: 2500 of 10000 gives 0.25. A total of
        // zero or less has no usable share, so the test avoids the division and leaves the bar
        // empty.
        const double fraction = view.expenseTotal > 0 ? double(categories[i].cents) / double(view.expenseTotal) : 0.0;
        column->addWidget(taxFillBar(fraction, CompanyTaxColours::revenue(), card));
    }
    return card;
}

} // namespace

QFrame* taxCardFrame(const QString& objectName, QWidget* parent)
{
    return columnCard(objectName, parent);
}

// Meant for frames made by taxCardFrame. The cast is not checked at run time and relies on
// columnCard having given the frame a QVBoxLayout.
QVBoxLayout* taxCardColumn(QFrame* card)
{
    return static_cast<QVBoxLayout*>(card->layout());
}

namespace {

// The common body of both taxAmountRow overloads. They settle the text and the sign first, because
// an absent amount and an unrounded estimate need different handling; this part decides only size,
// weight and colour.
QWidget* taxAmountRowOf(const QString& objectName, const QString& label, const QString& amount, bool negative,
                        bool prominent, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* row = new QWidget(parent);
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const int size = prominent ? 17 : 14;
    const int weight = prominent ? 700 : 400;
    QLabel* name = plainLabel(label, size, weight, theme.scheme.onSurface, row);
    name->setObjectName(QStringLiteral("taxAmountLabel"));
    // The label may wrap while the amount may not, so on a narrow page a long label grows
    // downwards and the figure stays on one line.
    name->setWordWrap(true);
    layout->addWidget(name, 1);
    // The sign matters only in a prominent row. An ordinary row keeps the normal text colour even
    // when its amount is below zero.
    const QColor colour = !prominent ? theme.scheme.onSurface
        : negative                   ? CompanyTaxColours::negative()
                                     : CompanyTaxColours::revenue();
    QLabel* figure = plainLabel(amount, size, prominent ? 800 : 600, colour, row);
    figure->setObjectName(QStringLiteral("taxAmount"));
    figure->setWordWrap(false);
    layout->addWidget(figure, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

} // namespace

// A missing amount counts as not negative, so a prominent row draws its dash in the same colour as
// an amount of zero or more.
QWidget* taxAmountRow(const QString& objectName, const QString& label, std::optional<Money> amount, bool prominent,
                      QWidget* parent)
{
    return taxAmountRowOf(objectName, label, amount ? amount->text() : QStringLiteral("—"),
                          amount && amount->cents() < 0, prominent, parent);
}

// The sign is taken from the estimate before it is formatted, so even -0.004 counts as negative.
QWidget* taxAmountRow(const QString& objectName, const QString& label, double euros, bool prominent, QWidget* parent)
{
    return taxAmountRowOf(objectName, label, companyTaxMoney(euros), euros < 0, prominent, parent);
}

QWidget* taxFillBar(double fraction, const QColor& colour, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("taxFillBar"));
    bar->setRange(0, 1000);
    // The bar has 1000 steps and the conversion drops what is left over: 0.3337 becomes 333.
    // Fractions outside the range are held first, so 1.4 gives 1000 and -0.2 gives 0.
    bar->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    // A radius of 3 is half the fixed height of 6, which rounds the ends fully. Changing the
    // height means changing both radii.
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 3px; background: %1; }"
                                      " QProgressBar::chunk { border-radius: 3px; background: %2; }")
                           .arg(AppTheme::current().scheme.surfaceContainerHighest.name(), colour.name()));
    return bar;
}

// Takes over the content by moving it under the new section, whatever parent it was created with,
// so the two are deleted together. The toggle button is found by the section's name with "Toggle"
// added.
QWidget* taxExpandable(const QString& objectName, const QString& title, const QString& subtitle, QWidget* content,
                       QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* section = new QWidget(parent);
    section->setObjectName(objectName);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QToolButton(section);
    header->setObjectName(objectName + QStringLiteral("Toggle"));
    header->setCheckable(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setLayoutDirection(Qt::RightToLeft); // the arrow at the end, as a list tile shows it
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A subtitle becomes a second line of the same button, so tapping either line opens the
    // section.
    header->setText(buttonText(subtitle.isEmpty() ? title : title + QLatin1Char('\n') + subtitle));
    header->setIcon(taxSignIcon(TaxSign::ExpandMore, 20, theme.scheme.onSurfaceVariant));
    header->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; color: %1; font-size: 15px;"
                       " font-weight: 600; text-align: left; padding: 6px 0; }")
            .arg(theme.scheme.onSurface.name()));
    column->addWidget(header);
    content->setParent(section);
    // Hidden explicitly, because Qt shows the children of a widget along with it unless they were
    // hidden themselves.
    content->setVisible(false);
    column->addWidget(content);
    // The section is the context object, so the connection ends with it, and the header and
    // content used in the lambda are its children. The colour is copied because the theme is a
    // local that is gone by the time of a click.
    QObject::connect(header, &QToolButton::toggled, section,
                     [header, content, colour = theme.scheme.onSurfaceVariant](bool open) {
        content->setVisible(open);
        header->setIcon(taxSignIcon(open ? TaxSign::ExpandLess : TaxSign::ExpandMore, 20, colour));
    });
    return section;
}

QWidget* taxSummaryCard(const CompanyTaxView& view, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const QString& language = view.language;
    QFrame* card = taxCardFrame(QStringLiteral("taxSummaryCard"), parent);
    QVBoxLayout* column = taxCardColumn(card);
    column->addWidget(taxAmountRow(QStringLiteral("taxRevenueRow"), pickText(language, "Έσοδα", "Revenue"),
                                   Money::fromCents(view.revenueTotal), false, card));
    column->addWidget(taxAmountRow(QStringLiteral("taxExpensesRow"), pickText(language, "Έξοδα", "Expenses"),
                                   Money::fromCents(view.expenseTotal), false, card));
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    // The result is optional: when companyTaxResult gives none, the row shows a dash.
    const std::optional<Money> result = companyTaxResult(view.revenueTotal, view.expenseTotal);
    column->addWidget(taxAmountRow(QStringLiteral("taxResultRow"),
                                   pickText(language, "Αποτέλεσμα προ φόρων", "Result before tax"), result, true,
                                   card));
    // The trend compares the totals themselves, so it has an answer even when there is no result.
    // Equal totals count as positive, including 0 and 0 while a load is running.
    const bool positive = view.revenueTotal >= view.expenseTotal;
    const QColor colour = positive ? CompanyTaxColours::revenue() : CompanyTaxColours::negative();
    auto* trend = new QWidget(card);
    trend->setObjectName(positive ? QStringLiteral("taxPositiveResult") : QStringLiteral("taxNegativeResult"));
    auto* trendRow = new QHBoxLayout(trend);
    trendRow->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(trend);
    // Drawn for the screen's pixel ratio, so the icon stays sharp on a scaled display.
    icon->setPixmap(
        taxSignPixmap(positive ? TaxSign::TrendUp : TaxSign::TrendDown, 20, colour, card->devicePixelRatioF()));
    trendRow->addWidget(icon);
    trendRow->addWidget(
        plainLabel(positive ? pickText(language, "Θετικό καταγεγραμμένο αποτέλεσμα", "Positive recorded result")
                            : pickText(language, "Αρνητικό καταγεγραμμένο αποτέλεσμα", "Negative recorded result"),
                   13, 600, colour, trend),
        1);
    column->addWidget(trend);
    QLabel* note = plainLabel(
        pickText(language,
                 "Ενδεικτική οικονομική εικόνα, όχι φορολογητέο κέρδος ή ποσό φόρου. Ο ΦΠΑ, οι απαλλαγές, οι μη "
                 "εκπιπτόμενες δαπάνες και οι φορολογικές προσαρμογές απαιτούν έλεγχο λογιστή.",
                 "Indicative financial position, not taxable profit or tax due. VAT, exemptions, non-deductible "
                 "costs and tax adjustments require an accountant."),
        12, 400, theme.scheme.onSurfaceVariant, card);
    note->setWordWrap(true);
    column->addWidget(note);
    return card;
}

// Adds the cards in the order they appear on the page. They read the lists in view.figures, which
// the screen keeps from the last successful load, so it calls this only when the current load has
// succeeded.
void addTaxAnalysisCards(QVBoxLayout* column, const CompanyTaxView& view, QWidget* parent)
{
    column->addWidget(taxTrendsCard(view, parent));
    column->addWidget(taxComparisonCard(view, parent));
    QFrame* revenue = taxDashboardCard(QStringLiteral("taxRevenueBreakdownCard"),
                                       pickText(view.language, "Ανάλυση εσόδων", "Revenue breakdown"), parent);
    // Revenue has one source here, so its single row repeats the whole revenue total.
    taxCardColumn(revenue)->addWidget(taxAmountRow(QStringLiteral("taxChartersRow"),
                                                   pickText(view.language, "Ναυλώσεις", "Charters"),
                                                   Money::fromCents(view.revenueTotal), false, revenue));
    column->addWidget(revenue);
    column->addWidget(taxBreakdownCard(view, parent));
}

} // namespace pelorin
