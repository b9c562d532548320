/*
 * Shows a card where tax rates and actual assessment amounts are typed and an estimate appears
 * below them. The constructor creates the fixed widgets, and refresh fills in what depends on the
 * typed text or the caller's state. Edits, retry and save are handed on through edited,
 * retryRequested and saveRequested; the card stores nothing itself. The owner calls refresh after
 * an edit or setInputs to bring the results up to date. The six fields sit in one array whose
 * order the constructor, inputs and setInputs share.
 */
#include "app/companies/company_tax_card.h"

#include "app/companies/company_tax_estimate.h"
#include "app/companies/company_tax_icons.h"
#include "app/companies/company_tax_report_cards.h"
#include "app/companies/tax_trend_painter.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// A dense outlined field with its unit drawn at the end, inside the frame.
class TaxInputLine : public QLineEdit {
public:
    TaxInputLine(const QString& suffix, QWidget* parent) : QLineEdit(parent), m_suffix(suffix)
    {
        // Limits which characters can be typed, not their arrangement: "1,,2" passes here, and
        // companyTaxSaveable judges the values in refresh.
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,.]*")), this));
        setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // Keeps typed text clear of the unit: a unit 12 pixels wide reserves 22 pixels on the
        // right. The width is measured once, with the font in use at construction.
        setTextMargins(0, 0, fontMetrics().horizontalAdvance(m_suffix) + 10, 0);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints first; its background would otherwise cover the unit.
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        painter.setPen(AppTheme::current().scheme.onSurfaceVariant);
        // The inset of 10 is the same 10 that the text margin adds to the unit's width.
        painter.drawText(rect().adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, m_suffix);
    }

private:
    QString m_suffix;
};

// Empties an area before it is filled again. The area must already have a layout, as those made by
// taxArea do.
void clearTaxArea(QWidget* area)
{
    QLayout* layout = area->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Deleting a layout item doesn't delete its widget, so both are deleted. Doing it at once
        // means the old rows are gone before new ones with the same object names are added.
        if (QWidget* widget = item->widget())
            delete widget;
        delete item;
    }
}

// The zero margins keep the rows in line with the card's other widgets; refresh reaches this
// column again through layout().
QWidget* taxArea(const QString& objectName, QWidget* parent)
{
    auto* area = new QWidget(parent);
    area->setObjectName(objectName);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    return area;
}

} // namespace

CompanyTaxCard::CompanyTaxCard(const QString& language, QWidget* parent) : QFrame(parent), m_language(language)
{
    const AppTheme theme = AppTheme::current();
    setObjectName(QStringLiteral("taxCalculationCard"));
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(taxSignPixmap(TaxSign::Calculator, 22, theme.scheme.primary, devicePixelRatioF()));
    heading->addWidget(icon);
    heading->addWidget(plainLabel(text("Ενδεικτικός υπολογισμός φόρου", "Illustrative tax calculation"), 16, 700,
                                  theme.scheme.onSurface, this),
                       1);
    column->addLayout(heading);

    // Built once and kept in its place above the fields; refresh only shows or hides it and sets
    // the message.
    m_readFailure = new QWidget(this);
    m_readFailure->setObjectName(QStringLiteral("taxSettingsFailure"));
    auto* failure = new QHBoxLayout(m_readFailure);
    failure->setContentsMargins(0, 0, 0, 0);
    m_readError = plainLabel(QString(), 13, 600, theme.scheme.error, m_readFailure);
    m_readError->setObjectName(QStringLiteral("taxSettingsError"));
    m_readError->setWordWrap(true);
    failure->addWidget(m_readError, 1);
    auto* retry = new QPushButton(text("Δοκίμασε ξανά", "Try again"), m_readFailure);
    retry->setObjectName(QStringLiteral("taxSettingsRetryButton"));
    retry->setCursor(Qt::PointingHandCursor);
    connect(retry, &QPushButton::clicked, this, &CompanyTaxCard::retryRequested);
    failure->addWidget(retry, 0, Qt::AlignVCenter);
    m_readFailure->hide();
    column->addWidget(m_readFailure);

    // The index is the field's identity: 0 tax rate, 1 advance rate, 2 credits, 3 income tax, 4
    // new advance, 5 fees. Moving one means changing inputs and setInputs too.
    m_fields[0] = addField(column, QStringLiteral("taxRateField"), text("Συντελεστής φόρου", "Income tax rate"), true);
    m_fields[1] = addField(column, QStringLiteral("taxPrepaymentRateField"),
                           text("Ποσοστό προκαταβολής φόρου", "Tax prepayment rate"), true);
    m_fields[2] = addField(column, QStringLiteral("taxOffsetField"),
                           text("Προκαταβολή προηγούμενου έτους (συμψηφισμός)", "Previous-year advance (offset)"),
                           false);
    m_carried = plainLabel(QString(), 12, 400, theme.scheme.onSurfaceVariant, this);
    m_carried->setObjectName(QStringLiteral("taxCarriedAdvance"));
    column->addWidget(m_carried);
    QLabel* actuals = plainLabel(text("Πραγματική εκκαθάριση ΑΑΔΕ", "Actual AADE assessment"), 15, 700,
                                 theme.scheme.onSurface, this);
    column->addWidget(actuals);
    m_fields[3] = addField(column, QStringLiteral("taxIncomeTaxField"),
                           text("Φόρος εισοδήματος ΑΑΔΕ", "AADE income tax"), false);
    // The caption starts empty because it names the following year, which is known only in
    // refresh.
    m_fields[4] = addField(column, QStringLiteral("taxNewAdvanceField"), QString(), false);
    // addField returns only the field, so its caption is looked up by the field's name plus
    // "Label". The names must stay in step, as refresh uses this pointer without a null check.
    m_newAdvanceLabel = findChild<QLabel*>(QStringLiteral("taxNewAdvanceFieldLabel"));
    m_fields[5] = addField(column, QStringLiteral("taxFeesField"),
                           text("Τέλος επιτηδεύματος / τέλη", "Business levy / fees"), false);
    m_assessment = taxArea(QStringLiteral("taxAssessmentArea"), this);
    column->addWidget(m_assessment);
    // The wording is fixed here; refresh only switches the visibility, and does the same for the
    // rate hint below.
    m_warning = plainLabel(text("Έλεγξε τα ποσοστά (0–100%) και τα ποσά.", "Check percentages (0–100%) and amounts."),
                           13, 600, CompanyTaxColours::negative(), this);
    m_warning->setObjectName(QStringLiteral("taxRatesWarning"));
    column->addWidget(m_warning);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    m_rateHint = plainLabel(
        text("Συμπλήρωσε συντελεστή φόρου για να εμφανιστεί εκτίμηση.", "Enter an income tax rate to see an estimate."),
        13, 400, theme.scheme.onSurfaceVariant, this);
    m_rateHint->setObjectName(QStringLiteral("taxRateHint"));
    m_rateHint->setWordWrap(true);
    column->addWidget(m_rateHint);
    m_estimate = taxArea(QStringLiteral("taxEstimateArea"), this);
    column->addWidget(m_estimate);
    QLabel* note = plainLabel(
        text("Εκτίμηση από καταχωρισμένα έσοδα και έξοδα, όχι βεβαιωμένη οφειλή. Δεν υπολογίζονται αυτόματα ΦΠΑ, "
             "φορολογικές αναμορφώσεις, ειδικά ναυτιλιακά καθεστώτα ή άλλοι συμψηφισμοί. Επιβεβαίωσε με λογιστή.",
             "Estimate from recorded revenue and expenses, not assessed tax due. VAT, tax adjustments, "
             "shipping-specific rules and other offsets are not automatically applied. Confirm with an accountant."),
        12, 400, theme.scheme.onSurfaceVariant, this);
    note->setWordWrap(true);
    column->addWidget(note);
    m_save = new QPushButton(taxSignIcon(TaxSign::Save, 18, theme.scheme.onPrimary),
                             buttonText(text("Αποθήκευση", "Save")), this);
    m_save->setObjectName(QStringLiteral("taxSaveButton"));
    m_save->setCursor(Qt::PointingHandCursor);
    connect(m_save, &QPushButton::clicked, this, &CompanyTaxCard::saveRequested);
    column->addWidget(m_save, 0, Qt::AlignRight);
}

QString CompanyTaxCard::text(const char* greek, const char* english) const
{
    return pickText(m_language, greek, english);
}

// Adds a caption above a field and returns the field. The caption's object name is derived from
// the field's, which the constructor relies on to find the new advance caption.
QLineEdit* CompanyTaxCard::addField(QVBoxLayout* column, const QString& objectName, const QString& label, bool percent)
{
    const AppTheme theme = AppTheme::current();
    QLabel* caption = plainLabel(label, 12, 500, theme.scheme.onSurfaceVariant, this);
    caption->setObjectName(objectName + QStringLiteral("Label"));
    caption->setWordWrap(true);
    auto* field = new TaxInputLine(percent ? QStringLiteral("%") : QStringLiteral("€"), this);
    field->setObjectName(objectName);
    caption->setBuddy(field);
    field->setAccessibleName(label);
    // textEdited fires for the user's typing but not for setText, so filling the fields through
    // setInputs isn't reported as an edit.
    connect(field, &QLineEdit::textEdited, this, &CompanyTaxCard::edited);
    column->addWidget(caption);
    column->addWidget(field);
    return field;
}

// Gives the texts exactly as typed, neither trimmed nor parsed; they must be listed in the order
// of the array.
CompanyTaxInputs CompanyTaxCard::inputs() const
{
    return {m_fields[0]->text(), m_fields[1]->text(), m_fields[2]->text(),
            m_fields[3]->text(), m_fields[4]->text(), m_fields[5]->text()};
}

void CompanyTaxCard::setInputs(const CompanyTaxInputs& inputs)
{
    // Lists the texts in field order and needs one for each field, since the loop runs over
    // m_fields and indexes this array unchecked.
    const QString* texts[] = {&inputs.taxRate,   &inputs.advanceRate, &inputs.credits,
                              &inputs.incomeTax, &inputs.newAdvance,  &inputs.fees};
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(*texts[i]);
}

// Can be called any number of times, as it sets each changing part anew from the state and typed
// text. The inputs are read once at the start, so the estimate, warning and save button all judge
// the same values.
void CompanyTaxCard::refresh(const CompanyTaxCardState& state)
{
    const CompanyTaxInputs typed = inputs();
    const CompanyTaxEstimate estimate = estimateCompanyTax(state.revenueTotal, state.expenseTotal, typed);
    // For tax year 2024 the caption names 2025, and the carried advance below names 2023.
    m_newAdvanceLabel->setText(text("Νέα προκαταβολή για ", "New advance for ") + QString::number(state.taxYear + 1));
    m_fields[4]->setAccessibleName(m_newAdvanceLabel->text());
    // Presence decides, not the amount, so a carried advance of zero is still shown.
    m_carried->setVisible(state.previousAdvance.has_value());
    if (state.previousAdvance)
        m_carried->setText(text("Μεταφορά από το ", "Carried from ") + QString::number(state.taxYear - 1)
                           + QStringLiteral(": ") + companyTaxMoney(*state.previousAdvance));

    clearTaxArea(m_assessment);
    if (typed.hasActuals())
        m_assessment->layout()->addWidget(
            taxAmountRow(QStringLiteral("taxActualAssessmentRow"),
                         text("Πραγματική εκκαθάριση (με συμψηφισμό)", "Actual assessment (after offset)"),
                         estimate.assessment, true, m_assessment));
    // The emptied area is hidden as well, so it doesn't add layout spacing between its neighbours.
    m_assessment->setVisible(typed.hasActuals());
    const bool saveable = companyTaxSaveable(typed);
    m_warning->setVisible(!saveable);

    // Only asks whether something was typed: a lone comma counts as a rate here and removes the
    // hint.
    const bool hasRate = !typed.taxRate.trimmed().isEmpty();
    m_rateHint->setVisible(!hasRate);
    clearTaxArea(m_estimate);
    // The estimate needs both the loaded data and a rate, while the hint above depends on the rate
    // alone. Until loading is done, a typed rate therefore shows neither hint nor estimate.
    if (state.loaded && hasRate) {
        QLayout* rows = m_estimate->layout();
        rows->addWidget(taxAmountRow(QStringLiteral("taxEstimatedTaxRow"),
                                     text("Ενδεικτικός φόρος εισοδήματος", "Illustrative income tax"), estimate.tax,
                                     false, m_estimate));
        rows->addWidget(taxAmountRow(QStringLiteral("taxEstimatedAdvanceRow"),
                                     text("Ενδεικτική προκαταβολή", "Illustrative prepayment"), estimate.advance, false,
                                     m_estimate));
        rows->addWidget(taxAmountRow(QStringLiteral("taxEstimatedBalanceRow"),
                                     text("Ενδεικτικό υπόλοιπο", "Illustrative balance"), estimate.balance, true,
                                     m_estimate));
    }
    m_estimate->setVisible(state.loaded && hasRate);
    m_readFailure->setVisible(state.settingsError.has_value());
    if (state.settingsError)
        m_readError->setText(text("Δεν φορτώθηκαν οι φορολογικές ρυθμίσεις: ", "Could not load the tax settings: ")
                             + *state.settingsError);
    // The fields stay disabled until the settings have been read, so nothing can be typed in place
    // of values not yet known.
    for (QLineEdit* field : m_fields)
        field->setEnabled(state.settingsRead);
    // Saving needs a selected company, settings that were read and acceptable inputs. A running
    // save disables the button, so a second press can't start another.
    m_save->setEnabled(state.companySelected && state.settingsRead && !state.saving && saveable);
}

} // namespace pelorin
