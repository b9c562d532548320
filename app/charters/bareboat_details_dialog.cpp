/*
 * Shows the bareboat check-in or check-out form as a modal card and returns the edited form when
 * it is saved. One copy of the form, m_form, holds the state: the constructor builds the sections
 * from it, and the inputs write each change straight back into it. Its checkout flag decides which
 * sections and fields appear. save() therefore reads no widgets; it runs the checks on m_form, and
 * either marks the refused fields, found through m_fields, or closes the dialog with m_form as the
 * result.
 */
#include "app/charters/bareboat_details_dialog.h"

#include "app/charters/bareboat_details_rules.h"
#include "app/charters/bareboat_meter_field.h"
#include "app/charters/bareboat_text_field.h"
#include "app/charters/charter_editor_icons.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/scroll_column.h"
#include "app/ui/transient_bar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Serves both as the overlay's maximum width in ask() and as the preferred width in sizeHint(), so
// the two stay equal.
constexpr int kBareboatDialogWidth = 520;

QFrame* bareboatDivider(QWidget* parent)
{
    auto* divider = new QFrame(parent);
    divider->setProperty("divider", true);
    return divider;
}

QLabel* bareboatHeading(const QString& text, const QString& objectName, QWidget* parent)
{
    QLabel* heading = plainLabel(text, 15, 600, &ColorScheme::onSurface, parent);
    heading->setObjectName(objectName);
    return heading;
}

} // namespace

QCoro::Task<std::optional<BareboatDetailsForm>> BareboatDetailsDialog::ask(QWidget* over, BareboatDetailsForm form)
{
    auto* dialog = new BareboatDetailsDialog(std::move(form));
    ModalOptions options;
    options.maxWidth = kBareboatDialogWidth;
    options.maxHeightShare = 0.9;
    // Typed entries are kept from a stray click beside the card.
    options.dismissible = false;
    // The type named here must match the one save() wraps in its QVariant.
    QCoro::Task<std::optional<BareboatDetailsForm>> shown = presentForm<BareboatDetailsForm>(over, dialog, options);
    co_return co_await std::move(shown);
}

// The title and the buttons sit in the outer layout and the sections on the scroll canvas, so
// Cancel and Save stay in reach however long the form is. The form is moved into m_form before the
// body runs, because each section reads from it.
BareboatDetailsDialog::BareboatDetailsDialog(BareboatDetailsForm form) : m_form(std::move(form))
{
    setObjectName(QStringLiteral("bareboatDetailsDialog"));
    const QString& language = m_form.language;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* title = plainLabel(m_form.checkout
                                   ? pickText(language, "Επιστροφή σκάφους — Check-out", "Vessel return — Check-out")
                                   : pickText(language, "Παράδοση σκάφους — Check-in", "Vessel handover — Check-in"),
                               20, 600, &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("bareboatTitle"));
    layout->addWidget(title);

    auto* scroll = new ScrollColumn(QStringLiteral("bareboatScroll"), 12, this);
    m_scroll = scroll;
    QWidget* canvas = scroll->canvas();
    QVBoxLayout* column = scroll->column();
    column->setContentsMargins(0, 0, 12, 0);
    // A check-out asks about damage and cleaning and repeats what was read at handover; a check-in
    // has the checklist instead. Meters and text fields follow in both cases.
    if (m_form.checkout) {
        buildDamage(column, canvas);
        buildCleaning(column, canvas);
        buildHandoverReadings(column, canvas);
    } else {
        buildChecklist(column, canvas);
    }
    buildMeters(column, canvas);
    buildFields(column, canvas);
    QLabel* note = plainLabel(
        pickText(language, "Η καταχώριση δεν πιστοποιεί αυτόματα την εγκυρότητα διπλώματος ή την ευθύνη για ζημιές.",
                 "Entries do not automatically verify licences or assign damage liability."),
        12, 400, &ColorScheme::onSurfaceVariant, canvas);
    note->setObjectName(QStringLiteral("bareboatLiabilityNote"));
    column->addWidget(note);
    // Takes up spare height, so a short form stays together at the top.
    column->addStretch(1);
    layout->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Άκυρο", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("bareboatCancel"));
    cancel->setFlat(true);
    // Closes without a value, so the edits made in m_form go no further.
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    actions->addWidget(cancel);
    auto* saveButton = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    saveButton->setObjectName(QStringLiteral("bareboatSave"));
    connect(saveButton, &QPushButton::clicked, this, &BareboatDetailsDialog::save);
    actions->addWidget(saveButton);
    layout->addLayout(actions);
}

QSize BareboatDetailsDialog::sizeHint() const
{
    // As tall as the overlay lets it be: the content scrolls inside.
    return QSize(kBareboatDialogWidth, 4000);
}

// Ticks belong to items by position, not by key: the tick at index 2 is the third entry of
// BareboatDetailsRules::checklist(). Reordering that list would move existing ticks to other
// items.
void BareboatDetailsDialog::buildChecklist(QVBoxLayout* column, QWidget* canvas)
{
    const QString& language = m_form.language;
    column->addWidget(
        bareboatHeading(pickText(language, "1. Παράδοση σκάφους — Check-in", "1. Vessel handover — Check-in"),
                        QStringLiteral("bareboatChecklistHeading"), canvas));
    column->addWidget(plainLabel(
        pickText(language, "Τσέκαρε μόνο όσα ελέγχθηκαν και βρέθηκαν εντάξει. Τα κενά δεν θεωρούνται επιβεβαιωμένα.",
                 "Tick only items inspected and found satisfactory. Unticked items are not confirmed."),
        12, 400, &ColorScheme::onSurfaceVariant, canvas));
    const std::vector<BareboatChecklistItem>& items = BareboatDetailsRules::checklist();
    // Brings the ticks to one per item before the loop and the handlers index them. With 8 items,
    // a form that arrives with 5 ticks gains three unticked ones, and an empty form starts with
    // none ticked.
    m_form.ticks.resize(items.size(), false);
    auto* ticks = new QWidget(canvas);
    auto* tickColumn = new QVBoxLayout(ticks);
    tickColumn->setContentsMargins(0, 0, 0, 0);
    tickColumn->setSpacing(2);
    for (size_t index = 0; index < items.size(); ++index) {
        auto* box = new QCheckBox(buttonText(items[index].label), ticks);
        box->setObjectName(QStringLiteral("bareboatCheck_") + items[index].key);
        box->setChecked(m_form.ticks[index]);
        // The index is captured by value, since the loop variable is gone by the time a box is
        // toggled.
        connect(box, &QCheckBox::toggled, this, [this, index](bool ticked) { m_form.ticks[index] = ticked; });
        tickColumn->addWidget(box);
    }
    column->addWidget(ticks);
    column->addWidget(bareboatDivider(canvas));
}

// Offers the two damage states and keeps the warning note in step with them. When damageStatus is
// neither "ok" nor "damage", no button starts checked and the status stays as it is until the user
// picks one.
void BareboatDetailsDialog::buildDamage(QVBoxLayout* column, QWidget* canvas)
{
    const QString& language = m_form.language;
    column->addWidget(bareboatHeading(pickText(language, "Επιστροφή σκάφους — Check-out", "Vessel return — Check-out"),
                                      QStringLiteral("bareboatDamageHeading"), canvas));
    // The group makes the two buttons exclude each other, independently of any other radio buttons
    // placed on the canvas.
    auto* group = new QButtonGroup(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    const std::pair<const char*, QString> options[] = {
        {"ok", pickText(language, "Χωρίς ζημιές", "No damage")},
        {"damage", pickText(language, "Βλάβη / ατύχημα", "Damage / incident")},
    };
    for (const auto& [value, text] : options) {
        auto* choice = new QRadioButton(buttonText(text), canvas);
        const QString status = QLatin1String(value);
        choice->setObjectName(QStringLiteral("bareboatDamage_") + status);
        // Set before the handler is connected. Checking a button emits toggled, and the handler
        // uses m_damageNote, which is assigned only after this loop.
        choice->setChecked(m_form.damageStatus == status);
        group->addButton(choice);
        connect(choice, &QRadioButton::toggled, this, [this, status](bool on) {
            // A switch emits toggled from both buttons, the one going off and the one going on;
            // only the latter carries the new status.
            if (!on)
                return;
            m_form.damageStatus = status;
            m_damageNote->setVisible(status == QLatin1String("damage"));
        });
        row->addWidget(choice);
    }
    row->addStretch(1);
    column->addLayout(row);
    QLabel* note = plainLabel(pickText(language, "Η ναύλωση θα επισημανθεί με κόκκινο θαυμαστικό στη λίστα.",
                                       "A red warning icon will appear on this charter."),
                              12, 600, &ColorScheme::error, canvas);
    note->setObjectName(QStringLiteral("bareboatDamageNote"));
    // Gives the note its starting state; later changes come from the handler above.
    note->setVisible(m_form.damageStatus == QLatin1String("damage"));
    m_damageNote = note;
    column->addWidget(note);
}

void BareboatDetailsDialog::buildCleaning(QVBoxLayout* column, QWidget* canvas)
{
    const QString& language = m_form.language;
    column->addWidget(bareboatDivider(canvas));
    column->addWidget(bareboatHeading(pickText(language, "Καθαρισμός και προετοιμασία", "Cleaning and preparation"),
                                      QStringLiteral("bareboatCleaningHeading"), canvas));
    QLabel* label = plainLabel(pickText(language, "Ποιος επιβαρύνεται τον καθαρισμό", "Cleaning paid by"), 12, 500,
                               &ColorScheme::onSurfaceVariant, canvas);
    column->addWidget(label);
    auto* payer = new QComboBox(canvas);
    payer->setObjectName(QStringLiteral("bareboatCleaningPayer"));
    // A combo box has no caption of its own, so assistive tools are given the label's text as its
    // name.
    payer->setAccessibleName(label->text());
    label->setBuddy(payer);
    payer->addItem(pickText(language, "Πλοιοκτήτης / εταιρεία", "Owner / company"), QStringLiteral("owner"));
    payer->addItem(pickText(language, "Ναυλωτής", "Charterer"), QStringLiteral("charterer"));
    payer->addItem(pickText(language, "Περιλαμβάνεται στο ναύλο", "Included in charter fee"),
                   QStringLiteral("included"));
    // findData gives -1 for a value that is not in the list; the maximum turns that into 0, the
    // owner entry, instead of leaving the box blank.
    payer->setCurrentIndex(std::max(0, payer->findData(m_form.cleaningPaidBy)));
    // activated is emitted only for a choice by the user, so setting the index from code leaves
    // m_form alone.
    connect(payer, &QComboBox::activated, this, [this, payer](int index) {
        m_form.cleaningPaidBy = BareboatDetailsRules::payer(payer->itemData(index).toString());
    });
    column->addWidget(payer);
}

// Repeats the check-in values as plain labels for comparison during the check-out. Nothing here
// writes to m_form.
void BareboatDetailsDialog::buildHandoverReadings(QVBoxLayout* column, QWidget* canvas)
{
    const QString& language = m_form.language;
    column->addWidget(bareboatHeading(pickText(language, "Μετρήσεις κατά την παράδοση", "Handover readings"),
                                      QStringLiteral("bareboatHandoverReadingsHeading"), canvas));
    const QString notRecorded = pickText(language, "Δεν καταχωρίστηκε", "Not recorded");
    // Adds one line with the label on the left and the value on the right. Capturing by reference
    // is fine because the lambda is used only within this call.
    const auto entry = [&](const QString& label, const QString& value, const QString& objectName) {
        auto* row = new QHBoxLayout;
        row->addWidget(plainLabel(label, 13, 500, &ColorScheme::onSurfaceVariant, canvas), 1);
        QLabel* shown = plainLabel(value, 13, 600, &ColorScheme::onSurface, canvas);
        shown->setObjectName(objectName);
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(shown, 1);
        column->addLayout(row);
    };
    const QString fuel = m_form.checkinFuel().trimmed();
    // Trimming only decides whether anything was recorded: a text of blanks counts as not
    // recorded, while other text is shown as it was entered.
    entry(pickText(language, "Καύσιμα", "Fuel"), fuel.isEmpty() ? notRecorded : m_form.checkinFuel(),
          QStringLiteral("bareboatHandoverFuel"));
    const JsonValue::Members& readings = m_form.checkinReadings.members();
    // Without any readings a single "Hours" line says so, and the loop below adds nothing.
    // Otherwise there is one line per reading, with the meter's key at the end of its object name.
    if (readings.empty())
        entry(pickText(language, "Ώρες", "Hours"), notRecorded, QStringLiteral("bareboatHandoverHours"));
    for (const JsonValue::Member& reading : readings)
        entry(BareboatDetailsRules::meterLabel(reading.first, language),
              BareboatDetailsRules::meterText(m_form.checkinReadings, reading.first),
              QStringLiteral("bareboatHandover_") + reading.first);
}

// A form without meter keys gets no frame at all, rather than an empty one.
void BareboatDetailsDialog::buildMeters(QVBoxLayout* column, QWidget* canvas)
{
    if (m_form.meterKeys.isEmpty())
        return;
    const QString& language = m_form.language;
    const AppTheme theme = AppTheme::current();
    auto* box = new QFrame(canvas);
    box->setObjectName(QStringLiteral("bareboatMeters"));
    // The selector names this frame, because a bare border rule would also apply to the labels and
    // inputs inside it.
    box->setStyleSheet(QStringLiteral("QFrame#bareboatMeters { border: 1px solid %1; border-radius: 12px; }")
                           .arg(theme.scheme.outlineVariant.name()));
    auto* inside = new QVBoxLayout(box);
    inside->setContentsMargins(12, 10, 12, 12);
    inside->setSpacing(10);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* icon = new QLabel(box);
    icon->setPixmap(charterSignIcon(CharterSign::Clock, 20, theme.scheme.primary).pixmap(20, 20));
    heading->addWidget(icon);
    heading->addWidget(
        bareboatHeading(pickText(language, "Ώρες", "Hours"), QStringLiteral("bareboatMetersHeading"), box), 1);
    inside->addLayout(heading);
    for (const QString& key : m_form.meterKeys) {
        // A key with no typed text yet gives an empty string. The check-in value and the checkout
        // flag go along with it, so the field has the earlier reading at hand.
        auto* meter = new BareboatMeterField(key, BareboatDetailsRules::meterLabel(key, language),
                                             m_form.meterTexts.value(key), m_form.checkinValue(key), m_form.checkout,
                                             language, box);
        // The field sends its own key with the text, so the handler needs no capture of the loop's
        // key.
        connect(meter, &BareboatMeterField::edited, this,
                [this](const QString& meterKey, const QString& typed) { m_form.meterTexts.insert(meterKey, typed); });
        inside->addWidget(meter);
    }
    column->addWidget(box);
}

// Builds one input for each field the rules list for this kind of form and registers it in
// m_fields. save() walks the same list and uses the registered widgets without a null test, so
// each listed field must be registered here and m_form.checkout must not change while the dialog
// is open.
void BareboatDetailsDialog::buildFields(QVBoxLayout* column, QWidget* canvas)
{
    const QString& language = m_form.language;
    const QString fromCharter = pickText(language, "Από τα στοιχεία ναύλωσης — αλλαγή στην αρχική φόρμα.",
                                         "From charter details — edit in the main form.");
    for (const BareboatField& field : BareboatDetailsRules::fieldsOf(m_form.checkout)) {
        // Fields named in m_form.readOnly are shown but not edited here; their hint sends the user
        // to the main form. The others get an empty hint.
        const bool readOnly = m_form.readOnly.contains(field.key);
        auto* text = new BareboatTextField(field.key, pickText(language, field.greek, field.english),
                                           m_form.texts.value(field.key), field.multiline, readOnly,
                                           readOnly ? fromCharter : QString(), canvas);
        connect(text, &BareboatTextField::edited, this, [this](const QString& key, const QString& typed) {
            m_form.texts.insert(key, typed);
            // Typing removes the error from this field only; errors on other fields stay until
            // they are edited or the next save.
            if (BareboatTextField* edited = m_fields.value(key))
                edited->setError(QString());
        });
        m_fields.insert(field.key, text);
        column->addWidget(text);
    }
}

// A refusal keeps the dialog open with all entries intact, so the user can correct them and save
// again.
void BareboatDetailsDialog::save()
{
    const std::optional<BareboatRefusal> refusal = BareboatDetailsChecks::refusal(m_form);
    if (refusal) {
        BareboatTextField* first = nullptr;
        for (const BareboatField& field : BareboatDetailsRules::fieldsOf(m_form.checkout)) {
            BareboatTextField* shown = m_fields.value(field.key);
            // Fields without an error yield an empty string, and setting it also clears what an
            // earlier attempt left there. If the second and the fourth field are refused, both are
            // marked and the second becomes the one to scroll to.
            const QString error = refusal->fieldErrors.value(field.key);
            shown->setError(error);
            if (!error.isEmpty() && !first)
                first = shown;
        }
        // The refused field may lie below the visible part of the form.
        if (first)
            m_scroll->ensureWidgetVisible(first);
        // The message is shown independently of the field errors, so a refusal that names no field
        // can still explain itself.
        if (!refusal->message.isEmpty())
            TransientBar::show(this, refusal->message);
        return;
    }
    // Hands back the whole form, including entries the user did not touch.
    ModalOverlay::close(this, QVariant::fromValue(m_form));
}

} // namespace pelorin
