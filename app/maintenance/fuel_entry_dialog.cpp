/*
 * Collects a new refuelling in a modal form and returns it as typed text. ask() presents the form,
 * the constructor fills the fields from the starting values, and values() gathers them again.
 * save() lets FuelEntry judge the result and closes only when nothing stands against it; turning
 * the text into a record is left to FuelEntry::refuelling(). The choices carry language-free
 * values as item data, so the translated captions never enter the form.
 */
#include "app/maintenance/fuel_entry_dialog.h"

#include "app/ui/field_message.h"

#include "app/core/texts.h"
#include "app/equipment_services/equipment_labels.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/date_button.h"
#include "app/ui/dialogs.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/scroll_column.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Must stay the same word as the default brand of FuelEntryForm and the one
// FuelEntry::refuelling() compares with; otherwise the typed supplier name would not be used.
const QString kFuelEntryOther = QStringLiteral("other");

QLabel* fuelEntryLabel(const QString& text, QWidget* parent)
{
    return plainLabel(text, 13, 600, AppTheme::current().scheme.onSurfaceVariant, parent);
}

QLineEdit* fuelEntryField(const QString& name, const QString& text, Qt::InputMethodHints hints, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    // The hints only suggest a keyboard to input methods. They do not stop other characters, so
    // the text still has to be checked on saving.
    field->setInputMethodHints(hints);
    return field;
}

} // namespace

QCoro::Task<std::optional<FuelEntryForm>> FuelEntryDialog::ask(QWidget* over, FuelEntryForm start, QString language)
{
    // A named task is awaited here too, as in EngineHoursDialog::ask(). The starting values are
    // copied into this coroutine, so the caller need not keep them.
    QCoro::Task<std::optional<FuelEntryForm>> shown = presentForm<FuelEntryForm>(over,
                                                                                 new FuelEntryDialog(start, language));
    co_return co_await std::move(shown);
}

FuelEntryDialog::FuelEntryDialog(const FuelEntryForm& start, const QString& language) : m_language(language)
{
    setObjectName(QStringLiteral("fuelEntryDialog"));
    const AppTheme theme = AppTheme::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(8);
    outer->addWidget(
        plainLabel(pickText(language, "ΝΕΟΣ ΑΝΕΦΟΔΙΑΣΜΟΣ", "NEW FUEL RECORD"), 20, 700, theme.scheme.onSurface, this));

    // Only the fields scroll; the title above and the buttons below belong to the outer layout and
    // stay in view.
    auto* scroll = new ScrollColumn(QStringLiteral("fuelEntryScroll"), 6, this);
    QWidget* form = scroll->canvas();
    QVBoxLayout* column = scroll->column();
    column->setContentsMargins(0, 0, 8, 0);

    // formatDate() is given the date as ISO text, the same form in which the record stores it.
    m_dateButton = new DateButton(
        start.date, language, [](const QDate& date) { return EquipmentLabels::formatDate(date.toString(Qt::ISODate)); },
        form);
    m_dateButton->setObjectName(QStringLiteral("fuelDateButton"));
    column->addWidget(m_dateButton);

    column->addWidget(fuelEntryLabel(pickText(language, "Τύπος καυσίμου *", "Fuel type *"), form));
    m_fuelType = new QComboBox(form);
    m_fuelType->setObjectName(QStringLiteral("fuelTypeChoice"));
    m_fuelType->addItem(pickText(language, "Ντίζελ (Πετρέλαιο)", "Diesel"), QStringLiteral("diesel"));
    m_fuelType->addItem(pickText(language, "Βενζίνη", "Gasoline"), QStringLiteral("gasoline"));
    // The indexes follow the order of the two addItem() calls above. A starting type other than
    // "gasoline" selects diesel.
    m_fuelType->setCurrentIndex(start.fuelType == QLatin1String("gasoline") ? 1 : 0);
    column->addWidget(m_fuelType);

    column->addWidget(fuelEntryLabel(pickText(language, "Λίτρα *", "Liters *"), form));
    m_liters = fuelEntryField(QStringLiteral("litersField"), start.liters, Qt::ImhFormattedNumbersOnly, form);
    column->addWidget(m_liters);
    column->addWidget(fuelEntryLabel(pickText(language, "Τιμή / Λίτρο (€)", "Price / Liter (€)"), form));
    m_price = fuelEntryField(QStringLiteral("priceField"), start.pricePerLiter, Qt::ImhFormattedNumbersOnly, form);
    column->addWidget(m_price);
    column->addWidget(fuelEntryLabel(pickText(language, "Συνολικό κόστος (€)", "Total cost (€)"), form));
    m_total = fuelEntryField(QStringLiteral("totalCostField"), start.totalCost, Qt::ImhFormattedNumbersOnly, form);
    column->addWidget(m_total);
    column->addWidget(fuelEntryLabel(pickText(language, "Ώρες ωρομέτρου", "Engine hours"), form));
    // Digits only, as the meter is read with wholeNumber(), unlike the three decimal fields above.
    m_hours = fuelEntryField(QStringLiteral("engineHoursField"), start.engineHours, Qt::ImhDigitsOnly, form);
    column->addWidget(m_hours);
    column->addWidget(fuelEntryLabel(pickText(language, "Θέση / Λιμάνι", "Location / Port"), form));
    m_location = fuelEntryField(QStringLiteral("locationField"), start.location, Qt::ImhNone, form);
    column->addWidget(m_location);

    column->addWidget(fuelEntryLabel(pickText(language, "Μάρκα / Προμηθευτής", "Fuel brand / Supplier"), form));
    m_brand = new QComboBox(form);
    m_brand->setObjectName(QStringLiteral("brandChoice"));
    // A brand name is the same in every language, so it serves as both caption and value.
    for (const QString& brand : FuelEntry::brands())
        m_brand->addItem(brand, brand);
    m_brand->addItem(pickText(language, "Άλλο / Χωρίς μάρκα", "Other / Unbranded"), kFuelEntryOther);
    // findData() gives -1 for a brand that is not in the list, and max() turns that into the first
    // entry; with index -1 nothing would be selected and values() would return an empty brand. The
    // default "other" is found behind the ten brands, at index 10.
    m_brand->setCurrentIndex(std::max(0, m_brand->findData(start.brand)));
    column->addWidget(m_brand);
    m_supplierLabel = fuelEntryLabel(pickText(language, "Όνομα προμηθευτή (προαιρετικό)", "Supplier name (optional)"),
                                     form);
    column->addWidget(m_supplierLabel);
    m_supplierName = fuelEntryField(QStringLiteral("supplierNameField"), start.supplierName, Qt::ImhNone, form);
    column->addWidget(m_supplierName);
    // The typed name stays while a brand is chosen, for a switch back to "other".
    const auto showSupplier = [this] {
        const bool other = m_brand->currentData().toString() == kFuelEntryOther;
        // The label is switched together with its field, so that no caption is left without an
        // input.
        m_supplierLabel->setVisible(other);
        m_supplierName->setVisible(other);
    };
    // Connected after the list is filled and the start chosen, so those steps do not trigger it.
    connect(m_brand, &QComboBox::currentIndexChanged, this, showSupplier);
    // Sets the first state by hand, since the signal comes only with later changes.
    showSupplier();

    column->addWidget(fuelEntryLabel(pickText(language, "Τηλέφωνο", "Phone"), form));
    m_phone = fuelEntryField(QStringLiteral("phoneField"), start.supplierPhone, Qt::ImhDialableCharactersOnly, form);
    column->addWidget(m_phone);
    column->addWidget(fuelEntryLabel(pickText(language, "Σημειώσεις", "Notes"), form));
    m_notes = new QPlainTextEdit(start.notes, form);
    m_notes->setObjectName(QStringLiteral("notesField"));
    // Tab moves on to the next field instead of being typed into the notes, as in the single-line
    // fields.
    m_notes->setTabChangesFocus(true);
    // Room for two lines of text in the current font plus 16 pixels: with a line spacing of 18 the
    // height is 52.
    m_notes->setFixedHeight(QFontMetrics(m_notes->font()).lineSpacing() * 2 + 16);
    column->addWidget(m_notes);
    // The stretch gives spare height to the scrolling fields, not to the title or the buttons.
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "ΑΚΥΡΟ", "CANCEL")), this);
    cancel->setObjectName(QStringLiteral("fuelEntryCancel"));
    cancel->setFlat(true);
    // Closes without a value, so what was typed is dropped.
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* saveButton = new QPushButton(buttonText(pickText(language, "ΑΠΟΘΗΚΕΥΣΗ", "SAVE")), this);
    saveButton->setObjectName(QStringLiteral("fuelEntrySave"));
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &FuelEntryDialog::save);
    buttons->addWidget(saveButton);
    outer->addLayout(buttons);
    setMinimumWidth(380);
    // Litres are the one number that must be typed, so the cursor starts there.
    m_liters->setFocus();
}

// Takes the texts untrimmed and unparsed; trimming and number reading happen in FuelEntry. The
// supplier name is included even while its field is hidden, because FuelEntry::refuelling()
// decides by the brand whether it counts.
FuelEntryForm FuelEntryDialog::values() const
{
    FuelEntryForm form;
    form.date = m_dateButton->date();
    form.fuelType = m_fuelType->currentData().toString();
    form.brand = m_brand->currentData().toString();
    form.liters = m_liters->text();
    form.pricePerLiter = m_price->text();
    form.totalCost = m_total->text();
    form.engineHours = m_hours->text();
    form.location = m_location->text();
    form.supplierName = m_supplierName->text();
    form.supplierPhone = m_phone->text();
    form.notes = m_notes->toPlainText();
    return form;
}

void FuelEntryDialog::save()
{
    // Checked here rather than after closing, so that the rest of the form is not lost.
    const FuelEntryForm form = values();
    const FieldProblems problems = FuelEntry::problems(form, m_language);
    // Ties the keys used by FuelEntry::problems() to the inputs. A new key there needs an entry
    // here, or its problem has no field to belong to.
    const std::vector<std::pair<QString, QWidget*>> fields{{QStringLiteral("liters"), m_liters},
                                                           {QStringLiteral("pricePerLiter"), m_price},
                                                           {QStringLiteral("totalCost"), m_total},
                                                           {QStringLiteral("engineHours"), m_hours}};
    // A false result keeps the form open with all its values, for the marked fields to be
    // corrected.
    if (!showFieldProblems(problems, fields))
        return;
    // Hands over the same copy that was checked, not a second reading of the fields.
    ModalOverlay::close(this, QVariant::fromValue(form));
}

} // namespace pelorin
