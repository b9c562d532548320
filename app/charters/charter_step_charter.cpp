/*
 * Builds the charter step of the editor as one column of drop-downs, switches and text fields
 * working on m_values. A choice that adds or removes fields, or alters a computed text, writes its
 * value and calls rebuild, which makes the whole content anew from m_values and then emits
 * changed. Plain edits emit changed alone, so the field being typed in stays in place. What has to
 * survive a redraw must therefore be in m_values, since the widgets are thrown away.
 */
#include "app/charters/charter_step_charter.h"

#include "app/charters/charter_editor_fields.h"
#include "app/charters/charter_editor_rules.h"
#include "app/charters/charter_editor_values.h"
#include "app/charters/charter_text_field.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/discard_later.h"
#include "app/ui/plain_label.h"
#include "app/ui/switch.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QLabel* cscHeading(const QString& text, QWidget* parent)
{
    return plainLabel(text, 15, 700, AppTheme::current().scheme.onSurface, parent);
}

QLabel* cscCaption(const QString& text, QWidget* parent)
{
    return plainLabel(text, 12, 500, AppTheme::current().scheme.onSurfaceVariant, parent);
}

// A drop-down of (text, value) items showing the current value.
QComboBox* cscCombo(const QString& objectName, const std::vector<std::pair<QString, QVariant>>& items,
                    const QVariant& current, bool readOnly, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    for (const auto& [text, value] : items) {
        combo->addItem(text, value);
        // QComboBox shows its first item by itself once it has one. A current value equal to none
        // of the items leaves that one showing, and m_values is not touched until the user picks.
        if (value == current)
            combo->setCurrentIndex(combo->count() - 1);
    }
    combo->setEnabled(!readOnly);
    return combo;
}

} // namespace

CharterStepCharter::CharterStepCharter(CharterEditorValues& values, bool readOnly, QWidget* parent)
    : QWidget(parent), m_values(values), m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("charterStepCharter"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Calls build and not rebuild: nothing can be connected to changed while the constructor runs.
    // The outer layout is made once and receives the content of every later build.
    build();
}

// The new content is in place before changed goes out, so a listener that looks at this step meets
// the redrawn widgets.
void CharterStepCharter::rebuild()
{
    build();
    emit changed();
}

void CharterStepCharter::build()
{
    // The control that asked for the redraw is still in its own signal: it goes later.
    discardLater(m_content);
    const QString& language = m_values.language;
    // Everything hangs under this one widget, so discarding it at the next build removes all the
    // fields together.
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addWidget(buildUsageType(content));
    // persistCharter stores VAT settings under the same condition, so the card appears just for
    // the usage type whose settings are kept.
    if (m_values.usageType == QLatin1String("charter"))
        column->addWidget(buildVatCard(content));

    column->addWidget(field(QStringLiteral("booking_date"), content));
    column->addWidget(pair(field(QStringLiteral("start_date"), content, pickText(language, "Έναρξη", "Start")),
                           field(QStringLiteral("end_date"), content, pickText(language, "Λήξη", "End")), content));
    column->addWidget(
        pair(field(QStringLiteral("start_time"), content), field(QStringLiteral("end_time"), content), content));
    QLabel* timesNote = cscCaption(
        pickText(language,
                 "Με τις δύο ώρες συμπληρωμένες, οι συνολικές ώρες υπολογίζονται από τη διάρκεια της σύμβασης.",
                 "With both times entered, total hours are calculated from the contract duration."),
        content);
    timesNote->setObjectName(QStringLiteral("charterTimesNote"));
    column->addWidget(timesNote);

    column->addWidget(buildCharterType(content));
    // Only the length that applies is offered. The other has to be 0 for the save: csCharterDays
    // accepts nothing but 0 days for a single-day charter, and csCharterHours nothing but 0 hours
    // for a multi-day one.
    column->addWidget(
        field(m_values.singleDay ? QStringLiteral("charter_hours") : QStringLiteral("charter_days"), content));

    // The same test makes rowForSave demand the first skipper, so the fields are on screen
    // whenever they are required.
    if (m_values.isBareboatCharter())
        column->addWidget(buildSkippers(content));

    for (const char* key : {"customer_name", "customer_email", "customer_phone", "departure_port", "arrival_port",
                            "contract_number", "invoice_number", "notes"})
        column->addWidget(field(QLatin1String(key), content));

    m_layout->addWidget(content);
    // Set last, once the content is complete. The start date's handler searches m_content when it
    // runs, not when it is connected, and so finds the end date now on screen.
    m_content = content;
}

QWidget* CharterStepCharter::buildUsageType(QWidget* parent)
{
    const QString& language = m_values.language;
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(cscCaption(pickText(language, "Είδος χρήσης πλοίου", "Vessel usage type"), box));
    // The item data holds the code that is stored and compared elsewhere, such as "charter"; the
    // translated text is for display alone, so rewording it changes no saved value.
    QComboBox* usage = cscCombo(
        QStringLiteral("charterUsageType"),
        {{pickText(language, "Εκμετάλλευση – άρθρο 3 ν. 4926/2022", "Commercial charter – Article 3, Law 4926/2022"),
          QStringLiteral("charter")},
         {pickText(language, "Ιδιοχρησιμοποίηση – άρθρο 15 ν. 4926/2022", "Private use – Article 15, Law 4926/2022"),
          QStringLiteral("private_use")},
         {pickText(language, "Κίνηση κενού επιβατών – άρθρο 16 ν. 4926/2022", "Empty run – Article 16, Law 4926/2022"),
          QStringLiteral("empty_run")}},
        m_values.usageType, m_readOnly, box);
    // activated comes from a user's pick and not from setCurrentIndex, so filling the box cannot
    // start a rebuild. The pick needs one, because the VAT card and the skipper block depend on
    // the usage type.
    connect(usage, &QComboBox::activated, this, [this, usage](int index) {
        m_values.usageType = usage->itemData(index).toString();
        rebuild();
    });
    column->addWidget(usage);
    return box;
}

QWidget* CharterStepCharter::buildVatCard(QWidget* parent)
{
    const QString& language = m_values.language;
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("charterVatCard"));
    // The rule names the card's object because QLabel derives from QFrame: a rule for QFrame alone
    // would draw the border and background on the labels inside as well.
    card->setStyleSheet(
        QStringLiteral("QFrame#charterVatCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(theme.scheme.surfaceContainerLow.name(), theme.scheme.outlineVariant.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    column->addWidget(cscHeading(pickText(language, "Φορολογικά στοιχεία ναύλωσης", "Charter VAT details"), card));
    // Any mode other than "bareboat" is shown as crewed. The line only reports the mode; no
    // control in this step's code sets it directly.
    const bool bareboat = m_values.mode == QLatin1String("bareboat");
    QLabel* mode = plainLabel(
        pickText(language, "Τρόπος ναύλωσης: ", "Mode: ")
            + (bareboat ? pickText(language, "Χωρίς πλήρωμα", "Bareboat") : pickText(language, "Με πλήρωμα", "Crewed"))
            + pickText(language, ". Η διάρκεια από μόνη της δεν καθορίζει τον ΦΠΑ.",
                       ". Duration alone does not determine VAT."),
        13, 500, theme.scheme.onSurface, card);
    mode->setObjectName(QStringLiteral("charterModeLine"));
    column->addWidget(mode);

    column->addWidget(cscCaption(pickText(language, "Συντελεστής ΦΠΑ", "VAT rate"), card));
    // The items hold doubles, like the value they are compared with, so a rate of 13.0 selects the
    // second item.
    QComboBox* rate = cscCombo(QStringLiteral("charterVatRate"),
                               {{QStringLiteral("24%"), 24.0},
                                {QStringLiteral("13%"), 13.0},
                                {pickText(language, "0% – ειδική περίπτωση", "0% – special case"), 0.0}},
                               m_values.vatRate, m_readOnly, card);
    connect(rate, &QComboBox::activated, this, [this, rate](int index) {
        m_values.vatRate = rate->itemData(index).toDouble();
        // A review covers the figures it was made for, so picking a rate withdraws it. activated
        // also fires when the same item is picked again, and that clears the review too.
        m_values.vatReviewed = false;
        rebuild();
    });
    column->addWidget(rate);

    column->addWidget(
        cscCaption(pickText(language, "Φορολογητέο ποσοστό ναύλου", "Taxable share of charter price"), card));
    QComboBox* share = cscCombo(QStringLiteral("charterTaxableShare"),
                                {{QStringLiteral("100%"), 100.0},
                                 {pickText(language, "50% – απαιτεί έλεγχο", "50% – needs review"), 50.0},
                                 {pickText(language, "40% – απαιτεί έλεγχο", "40% – needs review"), 40.0}},
                                m_values.taxablePercent, m_readOnly, card);
    connect(share, &QComboBox::activated, this, [this, share](int index) {
        m_values.taxablePercent = share->itemData(index).toDouble();
        // As with the rate, the review no longer holds once a share is picked, and the rebuild
        // shows the switch turned off.
        m_values.vatReviewed = false;
        rebuild();
    });
    column->addWidget(share);

    // The text is worked out once per build, so both drop-downs above have to rebuild to bring it
    // up to date.
    QLabel* illustration = plainLabel(CharterEditorRules::vatIllustration(m_values), 14, 700, theme.scheme.primary,
                                      card);
    illustration->setObjectName(QStringLiteral("charterVatIllustration"));
    column->addWidget(illustration);

    auto* reviewed = new Switch(pickText(language, "Ελέγχθηκε η φορολογική αντιμετώπιση", "VAT treatment reviewed"),
                                card);
    reviewed->setObjectName(QStringLiteral("charterVatReviewed"));
    // The state is set before the handler is connected, so drawing the card does not emit changed.
    reviewed->setChecked(m_values.vatReviewed);
    reviewed->setEnabled(!m_readOnly);
    connect(reviewed, &Switch::toggled, this, [this](bool checked) {
        m_values.vatReviewed = checked;
        emit changed();
    });
    column->addWidget(reviewed);
    column->addWidget(cscCaption(
        pickText(
            language,
            "Ενδεικτική καταχώριση για έλεγχο λογιστή. Ειδικές απαλλαγές και μειώσεις χρειάζονται τεκμηρίωση. Δεν αλλάζει ο συμφωνημένος ναύλος.",
            "Illustrative settings for accountant review. Exemptions and reductions require evidence. Agreed price is unchanged."),
        card));
    return card;
}

QWidget* CharterStepCharter::buildCharterType(QWidget* parent)
{
    const QString& language = m_values.language;
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(6);
    column->addWidget(cscHeading(pickText(language, "Τύπος ναύλωσης", "Charter type"), box));
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // Owned by the box, the group goes away with the buttons at the next redraw. Being exclusive,
    // it keeps one of the two segments checked.
    auto* group = new QButtonGroup(box);
    group->setExclusive(true);
    // Captures by reference, which is fine because it is called just below while the locals still
    // exist. The click handler runs later and so takes its own copy of single.
    const auto segment = [&](const char* objectName, const QString& text, bool single) {
        auto* button = new QPushButton(buttonText(text), box);
        button->setObjectName(QLatin1String(objectName));
        button->setCheckable(true);
        button->setChecked(m_values.singleDay == single);
        // The outline marks the segment that is not chosen. It is set while building and does not
        // follow a click, so a new choice shows properly only after a rebuild.
        button->setProperty("outlined", !button->isChecked());
        button->setEnabled(!m_readOnly);
        button->setCursor(Qt::PointingHandCursor);
        group->addButton(button);
        // One click in an exclusive group toggles two buttons; clicked fires for the pressed one
        // alone, so the handler runs once with the wanted value. The redraw waits on setSingleDay
        // returning true.
        connect(button, &QPushButton::clicked, this, [this, single] {
            if (CharterEditorRules::setSingleDay(m_values, single))
                rebuild();
        });
        row->addWidget(button, 1);
    };
    segment("charterSingleDay", pickText(language, "Μονοήμερη", "Single-day"), true);
    segment("charterMultiDay", pickText(language, "Πολυήμερη", "Multi-day"), false);
    column->addLayout(row);
    return box;
}

QWidget* CharterStepCharter::buildSkippers(QWidget* parent)
{
    const QString& language = m_values.language;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("charterSkippers"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(12);
    column->addWidget(cscHeading(pickText(language, "Κυβερνήτες Bareboat", "Bareboat skippers"), box));
    auto* second = new QCheckBox(
        buttonText(pickText(language, "Δεύτερος κυβερνήτης (προαιρετικά)", "Second skipper (optional)")), box);
    second->setObjectName(QStringLiteral("charterSecondSkipper"));
    // Has to come before the connect below: setChecked(true) emits toggled, which would call
    // rebuild in the middle of a build, and that build would do the same again without end.
    second->setChecked(m_values.secondSkipper);
    second->setEnabled(!m_readOnly);
    connect(second, &QCheckBox::toggled, this, [this](bool checked) {
        // Switching off hides the second skipper's fields but clears no text here, so switching on
        // again can show what was typed. The texts are dropped by skipperValues at the save.
        m_values.secondSkipper = checked;
        rebuild();
    });
    column->addWidget(second);
    for (const CharterEditorField& skipper : CharterEditorFields::skipperFields()) {
        // With the switch off, the second skipper's keys are skipped and the first skipper's
        // fields remain.
        if (m_values.secondSkipper || !CharterEditorFields::isSecondSkipperKey(skipper.key))
            column->addWidget(field(skipper.key, box));
    }
    return box;
}

CharterTextField* CharterStepCharter::field(const QString& key, QWidget* parent, const QString& label)
{
    auto* text = new CharterTextField(m_values, key, label, m_readOnly, parent);
    // Typing emits changed without a rebuild, which would replace the field and lose the cursor.
    // The handler copies the key, since the reference may be gone by the time it runs.
    connect(text, &CharterTextField::edited, this, [this, key] {
        // A picked start date may have moved the end date along.
        if (key == QLatin1String("start_date")) {
            // The end date is looked up by object name, so this text has to match the name that
            // field carries. When it is not found, the step just reports the change.
            auto* end = m_content ? m_content->findChild<CharterTextField*>(QStringLiteral("charterTextField_end_date"))
                                  : nullptr;
            if (end)
                end->showValue();
        }
        emit changed();
    });
    return text;
}

QWidget* CharterStepCharter::pair(CharterTextField* left, CharterTextField* right, QWidget* parent)
{
    auto* box = new QWidget(parent);
    // The fields arrive with the content as parent and move under the box, which then owns and
    // places them. findChild searches nested children too, so field still finds the end date here.
    // Equal stretch gives both the same share of the width.
    left->setParent(box);
    right->setParent(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return box;
}

} // namespace pelorin
