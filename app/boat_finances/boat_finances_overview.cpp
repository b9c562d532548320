/*
 * Lays out two parts of the finances page from figures worked out beforehand: the overview with
 * its money tiles and charter cost breakdown, and the charter totals with the annual target and
 * the three-year period. The code reads context.figures, context.data and context.selection and
 * changes none of them; it only picks texts, colours and which parts appear. A boat chosen in the
 * picker goes back through the screen's setBoat, after which the page is built anew. Widgets are
 * handed a parent as they are created, so Qt deletes them along with the page.
 */
#include "app/boat_finances/boat_finances_overview.h"

#include "app/boat_finances/boat_finances_figures.h"
#include "app/boat_finances/boat_finances_report_actions.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_pieces.h"
#include "app/finance/finance_columns_grid.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The name and the two labels of one breakdown tile. The amount is not kept here; it is found by
// position in the overview's breakdown.
struct OverviewTile {
    const char* id;
    const char* greek;
    const char* english;
};

// Offers only the boats of the picked company, or every loaded boat when no company is picked.
// Because boats can be skipped, a position in the picker is not a position in the boat list, so
// each entry carries the boat id as its data.
QComboBox* overviewBoatPicker(const FinancePageContext& context, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* picker = new QComboBox(parent);
    picker->setObjectName(QStringLiteral("boatPicker"));
    for (const Boat& boat : context.data.boats) {
        // With company 4 picked, a boat linked to 4 is listed, while a boat linked to 6 and an
        // unlinked one, which yields -1, are passed over.
        if (context.selection.companyId
            && context.data.companyIdByBoat.value(*boat.id(), -1) != *context.selection.companyId)
            continue;
        picker->addItem(financeSignIcon(FinanceSign::Sailing, 18, theme.scheme.primary), boat.name(), *boat.id());
        // Must follow addItem: the entry just added is the last one, at count() - 1. Selecting it
        // here does not reach the handler below, since activated is sent for user choices only.
        if (boat.id() == context.selection.boatId)
            picker->setCurrentIndex(picker->count() - 1);
    }
    BoatFinancesScreen* screen = context.screen;
    QObject::connect(picker, &QComboBox::activated, screen, [screen, picker](int index) {
        // Read now and captured by value, as the picker may no longer exist when the timer fires.
        const qint64 id = picker->itemData(index).toLongLong();
        // After the signal: the rebuild deletes this picker.
        QTimer::singleShot(0, screen, [screen, id] { screen->setBoat(id); });
    });
    return picker;
}

// Draws a slim bar without text. progress is a fraction and has to lie between 0 and 1:
// QProgressBar ignores a value outside its range, so 1.2 would give 1200 and leave the bar empty
// instead of full.
QProgressBar* overviewProgress(const QString& objectName, double progress, const QColor& colour, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setRange(0, 1000);
    // The bar counts in thousandths, and adding 0.5 makes the truncating cast round to the
    // nearest: 0.3337 becomes 333.7, then 334.2, and is set as 334.
    bar->setValue(int(progress * 1000 + 0.5));
    bar->setTextVisible(false);
    // The 4px radius in the style below is half this height, which makes the ends fully round;
    // change the two together.
    bar->setFixedHeight(8);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                      " QProgressBar::chunk { background: %2; border-radius: 4px; }")
                           .arg(theme.scheme.surfaceContainerHighest.name(), colour.name()));
    return bar;
}

// Shows the three counts just as the figures hold them. Unlike the annual target they do not
// follow the selected year, which is why the note below the tiles says so.
QWidget* overviewChartTotals(const FinancePageContext& context, QWidget* parent)
{
    const QString& lang = context.language;
    const AppTheme theme = AppTheme::current();
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    const BoatFinancesFigures& f = context.figures;
    tiles->addWidget(financeTile(QStringLiteral("tileCharterCount"), pickText(lang, "Ναυλοσύμφωνα", "Charters"),
                                 QString::number(f.charterCount), theme.scheme.onSurface, box));
    tiles->addWidget(financeTile(QStringLiteral("tileTotalHours"), pickText(lang, "Συνολικές ώρες", "Total hours"),
                                 QString::number(f.totalHours), theme.scheme.onSurface, box));
    tiles->addWidget(financeTile(QStringLiteral("tileTotalDays"), pickText(lang, "Συνολικές ημέρες", "Total days"),
                                 QString::number(f.totalDays), theme.scheme.onSurface, box));
    column->addLayout(tiles);
    column->addWidget(financeNote(
        pickText(
            lang,
            "Σύνολα από τις καταχωρισμένες ναυλώσεις του σκάφους, για όλα τα έτη. Δεν αποτελούν επιβεβαίωση του e-Μητρώου.",
            "Totals from this boat’s recorded charters across all years; not verified against the e-Registry."),
        box));
    return box;
}

// Shows the state of the selected year's target as a status line, a bar and a line of numbers. All
// of it comes from one AnnualCharterTarget, so the three cannot disagree through separate sums
// made here.
QWidget* overviewAnnualTarget(const FinancePageContext& context, QWidget* parent)
{
    const QString& lang = context.language;
    const AppTheme theme = AppTheme::current();
    const AnnualCharterTarget& target = context.figures.target;
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    // Only Achieved gets the green and the check mark. The other states share the hourglass and
    // the muted colour and differ in their text alone.
    const bool achieved = target.status == AnnualCharterTarget::Status::Achieved;
    QString status;
    // There is no default case, so a status added to the enum needs its own text here or the
    // status line stays blank.
    switch (target.status) {
    case AnnualCharterTarget::Status::Achieved:
        status = pickText(lang, "Ολοκληρώθηκε", "Achieved");
        break;
    case AnnualCharterTarget::Status::NotAchieved:
        status = pickText(lang, "Δεν επιτεύχθηκε", "Not achieved");
        break;
    case AnnualCharterTarget::Status::InProgress:
        status = pickText(lang, "Σε εξέλιξη", "In progress");
        break;
    case AnnualCharterTarget::Status::FutureYear:
        status = pickText(lang, "Μελλοντικό έτος", "Future year");
        break;
    }
    const QColor statusColour = achieved ? financeGreen(theme) : theme.scheme.onSurfaceVariant;
    auto* statusRow = new QHBoxLayout;
    auto* icon = new QLabel(box);
    icon->setPixmap(financeSignPixmap(achieved ? FinanceSign::CheckCircle : FinanceSign::Hourglass, 18, statusColour,
                                      box->devicePixelRatioF()));
    statusRow->addWidget(icon);
    QLabel* statusText = plainLabel(status, 14, 600, statusColour, box);
    statusText->setObjectName(QStringLiteral("targetStatus"));
    statusRow->addWidget(statusText, 1);
    column->addLayout(statusRow);
    // The button function may return null, in which case the row is left out and the bar follows
    // directly.
    if (QPushButton* setTarget = annualTargetButton(context, box))
        column->addWidget(setTarget, 0, Qt::AlignLeft);
    column->addWidget(overviewProgress(QStringLiteral("targetProgress"), target.progress,
                                       achieved ? financeGreen(theme) : theme.scheme.primary, box));
    // With 120 hours, 5 days and a target of 50 this reads "120 hours → 5 / 50 days (annual
    // target)". The days are taken from the target as they are, not derived from the hours here.
    QLabel* text = plainLabel(QString::number(target.yearHours) + pickText(lang, " ώρες → ", " hours → ")
                                  + QString::number(target.yearDays) + QStringLiteral(" / ")
                                  + QString::number(target.targetDays)
                                  + pickText(lang, " ημέρες (ετήσιος στόχος)", " days (annual target)"),
                              14, 400, theme.scheme.onSurface, box);
    text->setObjectName(QStringLiteral("targetText"));
    column->addWidget(text);
    return box;
}

// Writes day, month and year without leading zeros, so 5 March 2024 gives 5/3/2024. An invalid
// date has zero for each part and gives 0/0/0.
QString overviewDay(const QDate& date)
{
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// Has three outcomes. Without a compliance value only the missing date is explained; with one, the
// period, hours and days are shown, followed by either a bar with the target or a request for the
// details the target needs.
QWidget* overviewCompliance(const FinancePageContext& context, QWidget* parent)
{
    const QString& lang = context.language;
    const AppTheme theme = AppTheme::current();
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(plainLabel(pickText(lang, "Νόμιμη παρακολούθηση τριετίας", "Three-year charter compliance"), 14,
                                 600, theme.scheme.onSurface, box));
    const std::optional<ThreeYearCompliance>& compliance = context.figures.compliance;
    if (!compliance) {
        QLabel* missing = plainLabel(pickText(lang, "Δεν έχει οριστεί η ημερομηνία αρχικής καταχώρισης στο e-Μητρώο.",
                                              "The initial e-Registry registration date has not been entered."),
                                     14, 500, theme.scheme.onSurface, box);
        missing->setObjectName(QStringLiteral("registryDateMissing"));
        column->addWidget(missing);
        column->addWidget(financeNote(
            pickText(lang, "Χρειάζεται για τον υπολογισμό της νόμιμης τριετίας. Δεν είναι το έτος ναυπήγησης.",
                     "This date is needed for the three-year compliance period. It is not the construction year."),
            box));
        // The button is optional here too: when the function returns null, the explanation stands
        // alone.
        if (QPushButton* enterDate = registryDateButton(context, box))
            column->addWidget(enterDate, 0, Qt::AlignLeft);
        // Leaves before the code below, which dereferences compliance without testing it again.
        return box;
    }
    QLabel* window = plainLabel(overviewDay(compliance->start) + QStringLiteral(" – ") + overviewDay(compliance->end),
                                14, 600, theme.scheme.onSurface, box);
    window->setObjectName(QStringLiteral("complianceWindow"));
    column->addWidget(window);
    column->addWidget(
        plainLabel(pickText(lang, "Ώρες συμβάσεων: ", "Contract hours: ") + QString::number(compliance->hours), 14, 400,
                   theme.scheme.onSurface, box));
    column->addWidget(plainLabel(pickText(lang, "Ημέρες μετά τη στρογγυλοποίηση: ", "Days after rounding: ")
                                     + QString::number(compliance->days),
                                 14, 400, theme.scheme.onSurface, box));
    // The period can be known while its target is not, so hours and days are shown above in both
    // cases. Both branches give their label the name complianceTarget, so a lookup by that name
    // finds whichever one was built.
    if (compliance->targetDays) {
        column->addWidget(
            overviewProgress(QStringLiteral("complianceProgress"), compliance->progress, theme.scheme.primary, box));
        QLabel* target = plainLabel(QString::number(compliance->days) + QStringLiteral(" / ")
                                        + QString::number(*compliance->targetDays)
                                        + pickText(lang, " ημέρες τριετίας", " three-year target days"),
                                    14, 600, theme.scheme.onSurface, box);
        target->setObjectName(QStringLiteral("complianceTarget"));
        column->addWidget(target);
    } else {
        QLabel* incomplete = plainLabel(pickText(lang, "Συμπλήρωσε τις νομικές κατηγορίες και το έτος ναυπήγησης.",
                                                 "Complete legal category and build year."),
                                        14, 500, theme.scheme.onSurface, box);
        incomplete->setObjectName(QStringLiteral("complianceTarget"));
        column->addWidget(incomplete);
    }
    column->addWidget(financeNote(
        pickText(
            lang,
            "Ενδεικτικός υπολογισμός. Χρειάζεται επιβεβαίωση των επιλέξιμων ναυλοσυμφώνων και της εφαρμοστέας περιόδου/μείωσης.",
            "Indicative calculation. Charter eligibility, period and discount must be verified."),
        box));
    return box;
}

} // namespace

// Builds the overview from top to bottom: report button, boat picker, company and boat name,
// summary tiles, cost breakdown and the fuel note. The layout adds widgets in call order, so
// moving a block moves it on the page.
QWidget* buildOverviewContent(const FinancePageContext& context, QWidget* parent)
{
    const QString& lang = context.language;
    const AppTheme theme = AppTheme::current();
    const BoatFinancesFigures& f = context.figures;
    const FinanceOverview& o = f.overview;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("overviewContent"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(financeReportButton(context, QStringLiteral("overview"), box));
    column->addWidget(plainLabel(pickText(lang, "Σκάφος", "Boat"), 13, 600, theme.scheme.onSurfaceVariant, box));
    column->addWidget(overviewBoatPicker(context, box));
    // A boat must be picked before this is called; the optional is dereferenced without a check.
    const qint64 boatId = *context.selection.boatId;
    // A boat with no entry in the map gets no company line, rather than a label with an empty
    // name.
    if (context.data.companyNameByBoat.contains(boatId)) {
        QLabel* company = plainLabel(pickText(lang, "Εταιρεία", "Company") + QStringLiteral(": ")
                                         + context.data.companyNameByBoat.value(boatId),
                                     14, 500, theme.scheme.onSurface, box);
        company->setObjectName(QStringLiteral("companyLine"));
        column->addWidget(company);
    }
    // The figures may come without a boat. The name is then left out and the rest of the page is
    // still built.
    if (f.boat)
        column->addWidget(plainLabel(f.boat->name(), 20, 700, theme.scheme.onSurface, box));
    // Returns null when there is no note to show, so the layout is given a widget only when one
    // exists.
    if (QLabel* note = leftOutNote(lang, f.moneyLeftOut, box))
        column->addWidget(note);

    const QColor text = theme.scheme.onSurface, red = theme.scheme.error, teal = financeTeal(theme);
    // Ties each amount to its labels and its usual colour, so a new summary tile takes one more
    // row in the table below.
    struct Figure {
        const char* id;
        const char* greek;
        const char* english;
        qint64 amount;
        QColor colour;
    };
    // Tiles appear in this order. Only the net result chooses its colour by sign: -2500 is red and
    // 2500 is teal. A net of 0 is given teal here but ends up in the plain text colour, because
    // the loop below overrides the colour of every zero amount.
    const Figure figures[] = {
        {"tileGross", "Σύνολο ναύλων", "Charter revenue", o.gross, text},
        {"tileCommissions", "Προμήθειες", "Commissions", o.commission, red},
        {"tileExpenses", "Έξοδα", "Expenses", o.expenses, red},
        {"tileServices", "Συντήρηση & Service", "Maintenance & Service", o.services, red},
        {"tileNet", "Κέρδος / Ζημιά", "Profit / Loss", o.net, o.net < 0 ? red : teal},
        {"tileReceived", "Εισπράχθηκαν", "Received", o.received, teal},
        {"tileCashInHand", "Πληρωμές στο χέρι", "Cash in hand", o.cashInHand, teal},
        {"tileReceivedInHand", "Εισπράχθηκαν στο χέρι", "Received in hand", o.receivedInHand, teal},
        {"tileCustomerBalance", "Υπόλοιπο πελατών", "Customer balance", o.customerBalance, text},
    };
    auto* summary = new FinanceColumnsGrid(&FinanceColumnsGrid::tileColumns, 8, box);
    summary->setObjectName(QStringLiteral("finance_summary_grid"));
    // A cost of nothing is no warning: zero takes the plain text colour.
    for (const Figure& figure : figures)
        summary->add(financeTile(QLatin1String(figure.id), pickText(lang, figure.greek, figure.english),
                                 Money::wideText(figure.amount), figure.amount == 0 ? text : figure.colour, summary));
    column->addWidget(summary);

    column->addWidget(plainLabel(pickText(lang, "Ανάλυση εξόδων ναυλώσεων · ", "Charter expense breakdown · ")
                                     + QString::number(context.selection.year),
                                 16, 700, theme.scheme.onSurface, box));
    // The order must match the categories of o.breakdown, because labels and amounts are joined by
    // index alone; swapping two rows would put an amount under the wrong name. The array takes its
    // size from CategoryCount, so a category added there without a row here leaves a last entry of
    // null pointers, while a row too many does not compile.
    const OverviewTile categories[FinanceOverview::CategoryCount] = {
        {"breakdownSupermarket", "Super Market", "Supermarket"},
        {"breakdownDiesel", "Diesel", "Diesel"},
        {"breakdownGasoline", "Βενζίνη", "Gasoline"},
        {"breakdownLaundry", "Καθαριστήριο", "Laundry"},
        {"breakdownCleaning", "Συνεργείο καθαρισμού", "Cleaning service"},
        {"breakdownSailor", "Ναύτης", "Sailor"},
        {"breakdownSkipper", "Skipper", "Skipper"},
        {"breakdownOther", "Άλλα έξοδα ναυλώσεων", "Other charter costs"},
    };
    auto* breakdown = new FinanceColumnsGrid(&FinanceColumnsGrid::tileColumns, 8, box);
    breakdown->setObjectName(QStringLiteral("finance_expense_breakdown_grid"));
    // Every entry is a cost, so any amount other than zero is red and zero takes the plain text
    // colour, as in the summary above.
    for (int i = 0; i < FinanceOverview::CategoryCount; ++i)
        breakdown->add(
            financeTile(QLatin1String(categories[i].id), pickText(lang, categories[i].greek, categories[i].english),
                        Money::wideText(o.breakdown[size_t(i)]), o.breakdown[size_t(i)] == 0 ? text : red, breakdown));
    column->addWidget(breakdown);
    column->addWidget(financeNote(
        pickText(
            lang,
            "Το Diesel και η Βενζίνη εμφανίζουν τους ανεφοδιασμούς ανά καύσιμο για το επιλεγμένο έτος. Οι ανεφοδιασμοί τηρούνται και στη δική τους "
            "ενότητα, δεν προστίθενται αυτόματα στα έξοδα σκάφους και δεν αφαιρούνται δεύτερη φορά από το καθαρό αποτέλεσμα. Απόφυγε τη διπλή "
            "καταχώριση του ίδιου ανεφοδιασμού ως εξόδου ναύλωσης.",
            "Diesel and Gasoline show refueling totals by fuel type for the selected year. Refueling is also recorded separately, is not "
            "automatically included in boat expenses, and is not deducted a second time from net results. Avoid entering the same refueling as "
            "a charter expense."),
        box));
    return box;
}

// Builds the charter figures as three titled sections: totals, annual target, three-year period.
// Its note is made from chartersLeftOut, whereas the overview uses moneyLeftOut, so the two pages
// can report different left-out rows. It never dereferences the picked boat itself.
QWidget* buildCharterFigures(const FinancePageContext& context, QWidget* parent)
{
    const QString& lang = context.language;
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (QLabel* note = leftOutNote(lang, context.figures.chartersLeftOut, box))
        column->addWidget(note);
    column->addWidget(financeInlineSection(QStringLiteral("charterTotals"), FinanceSign::Sailing,
                                           pickText(lang, "Στοιχεία ναυλοσυμφώνων", "Charter totals"),
                                           overviewChartTotals(context, box), box));
    // Only this title carries the selected year. The totals above span all years and the section
    // below shows its own start and end dates, so a year in those titles would mislead.
    column->addWidget(financeInlineSection(QStringLiteral("annualTarget"), FinanceSign::Calendar,
                                           pickText(lang, "Ετήσιος στόχος ναυλώσεων · ", "Annual Charter Target · ")
                                               + QString::number(context.selection.year),
                                           overviewAnnualTarget(context, box), box));
    column->addWidget(
        financeInlineSection(QStringLiteral("threeYearCompliance"), FinanceSign::CheckCircle,
                             pickText(lang, "Νόμιμη παρακολούθηση τριετίας", "Three-year Charter Compliance"),
                             overviewCompliance(context, box), box));
    return box;
}

} // namespace pelorin
