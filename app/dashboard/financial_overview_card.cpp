/*
 * Builds the dashboard's yearly finance card from the model's overview, or a loading, error or
 * hidden state when there is none. The constructor picks the state once; for an overview,
 * buildFull stacks the painted header, the two rings and, if a panel name was passed in, that
 * panel. The expense slices and their total are worked out there and handed to both the ring and
 * the legend, so the two agree. The card does not change its own year or panel: it emits a signal,
 * and the change shows once its owner builds a new card. The model is held by reference and must
 * outlive the card.
 */
#include "app/dashboard/financial_overview_card.h"

#include "app/ui/app_theme.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/dashboard/dashboard_drawings.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/dashboard_values.h"
#include "app/ui/button_text.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/elided_label.h"
#include "app/ui/plain_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

namespace pelorin {

namespace {

// The signs of the overview's categories and totals.
void drawOverviewSign(QPainter& p, ExpenseCategoryIcon icon, const QColor& colour)
{
    // All signs share a grid 24 units a side, so a new one has to stay inside it with a unit to
    // spare for half of this 2-unit pen. Pen and brush are set afresh on each call because the
    // filled signs below change them and nothing restores them.
    const QPen line(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case ExpenseCategoryIcon::FuelPump:
        p.drawRoundedRect(QRectF(4, 4, 10, 16), 1.5, 1.5);
        p.drawLine(QPointF(4, 10), QPointF(14, 10));
        p.drawPolyline(QPolygonF({QPointF(14, 8), QPointF(18, 10), QPointF(18, 17), QPointF(20, 17), QPointF(20, 7)}));
        break;
    case ExpenseCategoryIcon::Anchor:
        p.drawEllipse(QPointF(12, 5), 2, 2);
        p.drawLine(QPointF(12, 7), QPointF(12, 20));
        p.drawLine(QPointF(8, 10), QPointF(16, 10));
        // Angles are in sixteenths of a degree, from three o'clock and counter-clockwise. Starting
        // at 180 degrees and turning 180 more draws the lower half of the ellipse, whose lowest
        // point, 9 + 11 = 20, meets the foot of the vertical line.
        p.drawArc(QRectF(5, 9, 14, 11), 180 * 16, 180 * 16);
        break;
    case ExpenseCategoryIcon::Shield: {
        QPainterPath shield(QPointF(12, 3));
        shield.lineTo(19, 6);
        shield.cubicTo(QPointF(19, 14), QPointF(16, 18), QPointF(12, 21));
        shield.cubicTo(QPointF(8, 18), QPointF(5, 14), QPointF(5, 6));
        shield.closeSubpath();
        p.drawPath(shield);
        break;
    }
    case ExpenseCategoryIcon::Construction:
        p.drawLine(QPointF(3, 20), QPointF(21, 20));
        p.drawPolyline(QPolygonF({QPointF(6, 20), QPointF(6, 5), QPointF(19, 5)}));
        p.drawLine(QPointF(6, 9), QPointF(10, 5));
        p.drawLine(QPointF(17, 5), QPointF(17, 12));
        p.drawRect(QRectF(15, 12, 4, 3));
        break;
    case ExpenseCategoryIcon::Wrench:
        // The pixmap is made for 24 units at ratio 2, so it holds 48 by 48 pixels. The source
        // rectangle counts those pixels while the target counts grid units; a different ratio
        // needs a different source size.
        p.drawPixmap(QRectF(0, 0, 24, 24), nauticalPixmap(NauticalIcon::Build, 24, colour, 2), QRectF(0, 0, 48, 48));
        break;
    case ExpenseCategoryIcon::Cleaning:
        p.drawEllipse(QPointF(8, 15), 4.5, 4.5);
        p.drawEllipse(QPointF(16, 9), 3.5, 3.5);
        p.drawEllipse(QPointF(17.5, 18), 2, 2);
        break;
    case ExpenseCategoryIcon::HealthSafety:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7.5), QPointF(12, 16.5));
        p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
        break;
    case ExpenseCategoryIcon::Fee:
    case ExpenseCategoryIcon::Receipt: {
        QPainterPath paper(QPointF(5, 3));
        paper.lineTo(19, 3);
        paper.lineTo(19, 21);
        // Cuts the zigzag lower edge from right to left, each round going up to 19 and back down
        // to 21. The first round visits x = 17.25 and 15.5, the last 6.75 and 5, which ends
        // exactly on the left edge.
        for (int i = 0; i < 4; ++i) {
            paper.lineTo(17.25 - 3.5 * i, 19);
            paper.lineTo(15.5 - 3.5 * i, 21);
        }
        paper.lineTo(5, 21);
        paper.closeSubpath();
        p.drawPath(paper);
        p.drawLine(QPointF(8, 8), QPointF(16, 8));
        // The Fee sign's second line stops at 13 instead of 16, which leaves the lower right
        // corner to the character drawn next.
        p.drawLine(QPointF(8, 12), QPointF(icon == ExpenseCategoryIcon::Fee ? 13 : 16, 12));
        if (icon == ExpenseCategoryIcon::Fee)
            p.drawText(QRectF(12, 10, 8, 10), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case ExpenseCategoryIcon::Bolt:
        p.setBrush(colour);
        p.drawPolygon(QPolygonF(
            {QPointF(13, 2), QPointF(5, 13), QPointF(11, 13), QPointF(10, 22), QPointF(19, 10), QPointF(13, 10)}));
        break;
    case ExpenseCategoryIcon::Others:
        // Without a pen the dots keep their radius of 2.2; the 2-unit outline would otherwise add
        // one unit all round.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (qreal x : {5.0, 12.0, 19.0})
            p.drawEllipse(QPointF(x, 12), 2.2, 2.2);
        break;
    case ExpenseCategoryIcon::Income:
        p.drawPolyline(QPolygonF({QPointF(3, 18), QPointF(9, 12), QPointF(13, 16), QPointF(21, 7)}));
        p.drawPolyline(QPolygonF({QPointF(15, 7), QPointF(21, 7), QPointF(21, 13)}));
        break;
    case ExpenseCategoryIcon::Wallet:
        p.drawRoundedRect(QRectF(3, 6, 18, 14), 2.5, 2.5);
        p.drawRoundedRect(QRectF(13, 10.5, 8, 5), 1.5, 1.5);
        p.drawLine(QPointF(5, 6), QPointF(16, 3));
        break;
    case ExpenseCategoryIcon::Payments:
        p.drawRoundedRect(QRectF(2, 6, 20, 12), 2, 2);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    }
}

// The callback holds colour by reference, so it may only run during this call and must not be
// stored. The ratio is the device pixel ratio of the widget that will show the sign.
QPixmap overviewPixmap(ExpenseCategoryIcon icon, int size, const QColor& colour, qreal ratio)
{
    return gridSignPixmap(size, ratio, [icon, &colour](QPainter& p) { drawOverviewSign(p, icon, colour); });
}

// The header band: the gradient, the hero waves and the sailboat behind its texts.
class OverviewHeaderBand : public QWidget {
public:
    // The height is fixed because the gradient, waves and boat are painted to the band's
    // rectangle, and the texts laid over them in buildHeader share that space.
    explicit OverviewHeaderBand(QWidget* parent) : QWidget(parent) { setFixedHeight(210); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        QPainterPath outline;
        outline.addRoundedRect(area, 18, 18);
        // The clip comes before any painting, so that the gradient, the waves and the boat are all
        // cut at the same rounded corners.
        painter.setClipPath(outline);
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setColorAt(0, QColor::fromRgb(0xFF0A1D42));
        gradient.setColorAt(0.55, QColor::fromRgb(0xFF0A4A6B));
        gradient.setColorAt(1, QColor::fromRgb(0xFF0799A6));
        painter.fillRect(area, gradient);
        dashboard_drawings::paintFinanceHeroWaves(painter, area);
        dashboard_drawings::paintFinanceSailboat(painter, area);
    }
};

// Read while a card is being built; the resulting texts are stored in the labels, so a card
// already built keeps its language until it is replaced.
QString overviewLang()
{
    return LanguageController::instance().language();
}

} // namespace

// The slices are turned into arcs once, here, and are not kept, so new figures need a new chart.
// The caption and amount arrive as finished text; the chart formats no money itself.
OverviewRingChart::OverviewRingChart(std::vector<OverviewSlice> slices, qint64 total, QColor track, QString caption,
                                     QString amount, QColor amountColour, QWidget* parent)
    : QWidget(parent), m_arcs(overview_chart::arcs(slices, total)), m_track(std::move(track)),
      m_caption(std::move(caption)), m_amount(std::move(amount)), m_amountColour(std::move(amountColour))
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(164);
}

void OverviewRingChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // The shorter side sets the size. At the fixed height of 164 and at least that width, r is
    // about 59 and the ring about 18 thick. The pen straddles the circle, so the ring reaches
    // about 68 from the centre, inside the 82 available.
    const qreal r = 0.36 * std::min(width(), height());
    const qreal ringWidth = 0.31 * r;
    const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    // The track colour appears only when there are no arcs, as a full plain ring, so an empty year
    // still shows a chart.
    if (m_arcs.empty()) {
        painter.setPen(QPen(m_track, ringWidth));
        painter.drawEllipse(circle);
    }
    for (const OverviewArc& arc : m_arcs) {
        // Round caps extend each arc by half the ring's thickness at both ends, so neighbouring
        // arcs overlap there unless their angles leave a gap.
        painter.setPen(QPen(QColor::fromRgba(arc.colour), ringWidth, Qt::SolidLine, Qt::RoundCap));
        // Qt measures counter-clockwise in sixteenths of a degree; the arcs run clockwise.
        const double toSixteenths = 180.0 / std::numbers::pi * 16.0;
        // Radians become sixteenths, and the minus signs turn the direction round. A start of -π/2
        // with a sweep of π gives 1440 and -2880: from twelve o'clock clockwise to six.
        painter.drawArc(circle, int(std::lround(-arc.start * toSixteenths)),
                        int(std::lround(-arc.sweep * toSixteenths)));
    }
    QFont font = this->font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    // The radius of the hole, about 50 at full size. Both texts are centred in its full width,
    // about 100; the caption sits just above the centre and the amount starts at it.
    const qreal inner = r - ringWidth / 2;
    painter.drawText(QRectF(centre.x() - inner, centre.y() - 16, 2 * inner, 14), Qt::AlignCenter, m_caption);
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(m_amountColour);
    painter.drawText(QRectF(centre.x() - inner, centre.y(), 2 * inner, 18), Qt::AlignCenter, m_amount);
}

// The handler leaves the event accepted, so a release never travels on to the card. A press on the
// ring that is dragged off and released elsewhere therefore neither toggles a panel nor opens the
// page.
void OverviewRingChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

FinancialOverviewCard::FinancialOverviewCard(const DashboardModel& model, QString boatName,
                                             std::optional<QString> panel, QWidget* parent)
    : QFrame(parent), m_model(model), m_boatName(std::move(boatName)), m_panel(std::move(panel))
{
    setObjectName(QStringLiteral("financialOverviewCard"));
    const QString lang = overviewLang();
    const AppTheme theme = AppTheme::current();
    const std::optional<FinancialOverview>& overview = model.overview();
    // An overview wins over a load in progress or an error, so figures stay visible as long as the
    // model has them. The early return is needed as well: buildFull installs its own layout, and a
    // widget can hold only one, so the row below must not be created too.
    if (overview) {
        buildFull(*overview);
        return;
    }
    setProperty("card", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    if (model.overviewLoading()) {
        auto* progress = new QProgressBar(this);
        // Equal minimum and maximum make the bar a busy indicator without a percentage.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedWidth(60);
        row->addWidget(progress);
        QLabel* text = plainLabel(pickText(lang, "Φόρτωση οικονομικών…", "Loading finances…"), 14, 400,
                                  theme.scheme.onSurface, this);
        text->setObjectName(QStringLiteral("overviewLoading"));
        row->addWidget(text, 1);
    } else if (model.overviewError()) {
        QLabel* text = plainLabel(*model.overviewError(), 14, 400, theme.scheme.onSurface, this);
        text->setObjectName(QStringLiteral("overviewError"));
        row->addWidget(text, 1);
    } else {
        // With nothing to show, to await or to report, the card hides itself and gives up its
        // height.
        setVisible(false);
        setFixedHeight(0);
    }
}

void FinancialOverviewCard::mouseReleaseEvent(QMouseEvent* event)
{
    // The chooser and the rings take their own taps; what reaches the card opens the page.
    if (m_model.overview() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit opened();
}

void FinancialOverviewCard::buildFull(const FinancialOverview& overview)
{
    const QString lang = overviewLang();
    const AppTheme theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildHeader(overview));

    auto* breakdownRow = new QHBoxLayout;
    breakdownRow->addWidget(plainLabel(pickText(lang, "Έσοδα & κατανομή εξόδων", "Income & expense breakdown"), 15, 600,
                                       theme.scheme.onSurface, this),
                            1);
    breakdownRow->addWidget(plainLabel(pickText(lang, "Ανάλυση", "Details"), 13, 400, theme.scheme.primary, this));
    column->addLayout(breakdownRow);

    // Worked out once for the ring and the panel. The total is the sum of these slices, not
    // overview.costs, and it is what the legend's percentages and the text for an empty year
    // depend on.
    const std::vector<OverviewSlice> expenses = overview_chart::expenseSlices(overview, lang);
    const qint64 expenseTotal = overview_chart::sliceTotal(expenses);
    // A theme may leave this colour unset; an invalid QColor would paint the empty ring black,
    // hence the fallback.
    const QColor track = theme.scheme.surfaceContainerHighest.isValid() ? theme.scheme.surfaceContainerHighest
                                                                        : theme.scheme.surface;
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    auto* income = new OverviewRingChart(
        overview_chart::incomeSlices(overview, lang), overview.income, track, pickText(lang, "ΕΣΟΔΑ", "INCOME"),
        dashboard_values::compactMoney(overview.income), QColor::fromRgba(overview_chart::kIncomeColour), this);
    income->setObjectName(QStringLiteral("incomeRing"));
    // The ring sends its name whether its panel is open or closed. m_panel is const, so it is up
    // to the receiver to decide which of the two it means and to build the card again.
    connect(income, &OverviewRingChart::clicked, this, [this] { emit panelToggled(QStringLiteral("income")); });
    auto* costs = new OverviewRingChart(expenses, expenseTotal, track, pickText(lang, "ΕΞΟΔΑ", "EXPENSES"),
                                        dashboard_values::compactMoney(expenseTotal), theme.scheme.onSurface, this);
    costs->setObjectName(QStringLiteral("expensesRing"));
    connect(costs, &OverviewRingChart::clicked, this, [this] { emit panelToggled(QStringLiteral("expenses")); });
    for (QWidget* tile : {static_cast<QWidget*>(income), static_cast<QWidget*>(costs)}) {
        tile->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 16px;").arg(theme.scheme.surfaceContainerLow.name()));
        // A QWidget subclass that paints itself does not get its style sheet background without
        // this attribute.
        tile->setAttribute(Qt::WA_StyledBackground);
        tiles->addWidget(tile, 1);
    }
    column->addLayout(tiles);
    if (m_panel)
        column->addWidget(buildPanel(overview, expenses, expenseTotal));
}

QWidget* FinancialOverviewCard::buildHeader(const FinancialOverview& overview)
{
    const QString lang = overviewLang();
    auto* band = new OverviewHeaderBand(this);
    band->setObjectName(QStringLiteral("overviewHeader"));
    auto* column = new QVBoxLayout(band);
    column->setContentsMargins(18, 14, 14, 16);
    auto* top = new QHBoxLayout;
    QLabel* title = elidedLabel(m_boatName + pickText(lang, " · Έξοδα σκάφους", " · Boat expenses"), 16, 700, Qt::white,
                                band);
    // Room for two lines of the title's font plus 2 pixels, so a long boat name cannot push into
    // the totals below.
    title->setMaximumHeight(2 * QFontMetrics(title->font()).lineSpacing() + 2);
    top->addWidget(title, 1, Qt::AlignTop);
    auto* year = new QToolButton(band);
    year->setObjectName(QStringLiteral("overviewYearButton"));
    year->setToolTip(pickText(lang, "Επιλογή έτους", "Select year"));
    year->setText(buttonText(QString::number(overview.year) + QStringLiteral(" ▾")));
    year->setPopupMode(QToolButton::InstantPopup);
    // The text already carries its own arrow, so the style's menu indicator is switched off.
    year->setStyleSheet(
        QStringLiteral("QToolButton { color: white; background: rgba(255,255,255,40); border-radius: 12px;"
                       " padding: 4px 10px; } QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(year);
    menu->setObjectName(QStringLiteral("overviewYearMenu"));
    for (int choice : overview_chart::selectableYears(Clock::instance().now().date().year())) {
        QAction* action = menu->addAction(QString::number(choice));
        action->setCheckable(true);
        action->setChecked(choice == overview.year);
        // Copied as a number because the action may fire long after this call, when the overview
        // passed by reference may have changed. Picking the year already shown emits nothing.
        const int selected = overview.year;
        connect(action, &QAction::triggered, this, [this, choice, selected] {
            if (choice != selected)
                emit yearChosen(choice);
        });
    }
    // The button does not take ownership through this call; the menu is freed with it because the
    // button is its parent.
    year->setMenu(menu);
    top->addWidget(year, 0, Qt::AlignTop);
    column->addLayout(top);
    // The stretch takes up the spare height, which keeps the title and year at the top and the
    // totals at the bottom of the band.
    column->addStretch(1);
    column->addWidget(plainLabel(pickText(lang, "Συνολικά έξοδα έτους", "Total yearly expenses"), 13, 400,
                                 QColor(255, 255, 255, 210), band));
    QLabel* costs = plainLabel(dashboard_values::compactMoney(overview.costs), 30, 700, Qt::white, band);
    costs->setObjectName(QStringLiteral("overviewCosts"));
    column->addWidget(costs);
    QLabel* net = plainLabel(pickText(lang, "Καθαρό αποτέλεσμα: ", "Net result: ")
                                 + dashboard_values::compactMoney(overview.net),
                             13, 500, QColor(255, 255, 255, 220), band);
    net->setObjectName(QStringLiteral("overviewNet"));
    column->addWidget(net);
    return band;
}

// Needs m_panel to be set, which buildFull checks before calling. The name \"income\" gives the
// three income lines; whatever else is passed gives the expense categories, so a new panel name
// needs a branch of its own.
QWidget* FinancialOverviewCard::buildPanel(const FinancialOverview& overview,
                                           const std::vector<OverviewSlice>& expenses, qint64 expenseTotal)
{
    const QString lang = overviewLang();
    const AppTheme theme = AppTheme::current();
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("overviewPanel_") + *m_panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 0, 4, 4);
    column->setSpacing(8);
    if (*m_panel == QLatin1String("income")) {
        column->addWidget(
            plainLabel(pickText(lang, "Έσοδα ανά μήνα", "Income by month"), 15, 600, theme.scheme.onSurface, panel));
        struct Line {
            QString label;
            qint64 cents;
            QColor colour;
            ExpenseCategoryIcon icon;
        };
        const QColor incomeColour = QColor::fromRgba(overview_chart::kIncomeColour);
        // The net result takes the error colour only below zero: -1 is shown as a loss, while 0
        // keeps the income colour. The same colour serves the sign and the amount in a row.
        const Line lines[] = {
            {pickText(lang, "Κέρδος / Ζημιά", "Profit / Loss"), overview.net,
             overview.net < 0 ? theme.scheme.error : incomeColour, ExpenseCategoryIcon::Income},
            {pickText(lang, "Εισπράχθηκαν", "Received"), overview.received, incomeColour,
             ExpenseCategoryIcon::Payments},
            {pickText(lang, "Σύνολο στο χέρι", "Total in hand"), overview.cashInHand,
             QColor::fromRgba(overview_chart::kInHandColour), ExpenseCategoryIcon::Wallet},
        };
        for (const Line& line : lines) {
            auto* row = new QHBoxLayout;
            auto* icon = new QLabel(panel);
            icon->setPixmap(overviewPixmap(line.icon, 22, line.colour, devicePixelRatioF()));
            row->addWidget(icon);
            row->addWidget(plainLabel(line.label, 14, 400, theme.scheme.onSurface, panel), 1);
            row->addWidget(plainLabel(dashboard_values::compactMoney(line.cents), 14, 700, line.colour, panel));
            column->addLayout(row);
        }
        return panel;
    }
    column->addWidget(
        plainLabel(pickText(lang, "Κατηγορίες εξόδων", "Expense categories"), 15, 600, theme.scheme.onSurface, panel));
    // The text does not end the panel. The grid is still added after it and stays empty when there
    // are no slices.
    if (expenseTotal == 0) {
        QLabel* none = plainLabel(
            pickText(lang, "Δεν υπάρχουν έξοδα για το επιλεγμένο έτος.", "No expenses for the selected year."), 14, 400,
            theme.scheme.onSurfaceVariant, panel);
        none->setObjectName(QStringLiteral("overviewNoExpenses"));
        column->addWidget(none);
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Fills two columns row by row: slice 0 goes to row 0 left, 1 to row 0 right, 2 to row 1 left.
    // With five slices the last one stands alone in row 2.
    for (std::size_t i = 0; i < expenses.size(); ++i)
        grid->addWidget(legendItem(expenses[i], expenseTotal, panel), int(i / 2), int(i % 2));
    column->addLayout(grid);
    return panel;
}

QWidget* FinancialOverviewCard::legendItem(const OverviewSlice& slice, qint64 expenseTotal, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const QColor colour = QColor::fromRgba(slice.colour);
    auto* tile = new QFrame(parent);
    tile->setObjectName(QStringLiteral("legendItem"));
    // The selector names the tile because QLabel is a QFrame too; a rule for QFrame alone would
    // draw the border round the labels inside as well.
    tile->setStyleSheet(QStringLiteral("QFrame#legendItem { border: 1px solid %1; border-radius: 12px; }")
                            .arg(theme.scheme.outlineVariant.name()));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(8, 8, 10, 8);
    auto* icon = new QLabel(tile);
    QColor tint = colour;
    tint.setAlphaF(0.16);
    icon->setFixedSize(34, 34);
    icon->setAlignment(Qt::AlignCenter);
    // HexArgb keeps the tint's 16 percent opacity in the colour's text; the default form of name()
    // drops the alpha and would give a solid square with the sign in the same colour on it.
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(tint.name(QColor::HexArgb)));
    icon->setPixmap(overviewPixmap(slice.icon, 20, colour, devicePixelRatioF()));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel* label = plainLabel(QString(), 13, 500, theme.scheme.onSurface, tile);
    label->setWordWrap(false);
    label->setText(slice.label);
    // An explicit minimum replaces the one derived from the text, so a long category name can be
    // squeezed down to 40 pixels instead of widening the column. The tooltip then still gives the
    // whole name.
    label->setMinimumWidth(40);
    label->setToolTip(slice.label);
    texts->addWidget(label);
    texts->addWidget(plainLabel(dashboard_values::compactMoney(slice.cents), 13, 700, colour, tile));
    row->addLayout(texts, 1);
    QLabel* share = plainLabel(QString::number(overview_chart::sharePercent(slice.cents, expenseTotal))
                                   + QStringLiteral("%"),
                               13, 600, theme.scheme.onSurfaceVariant, tile);
    share->setObjectName(QStringLiteral("legendShare"));
    row->addWidget(share);
    return tile;
}

} // namespace pelorin
