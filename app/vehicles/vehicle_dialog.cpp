/*
 * Collects a vehicle's details in a modal form and hands them back as entered, for the caller to
 * convert and store. ask builds the dialog, the constructor fills it from the given vehicle or
 * from defaults, and values reads the controls back into a VehicleForm. save checks that form and
 * closes the overlay with it as the result; Cancel, wired by the shared frame, closes without one.
 * The combo boxes carry the stored key or company id as item data, so reading them back does not
 * depend on the displayed language.
 */
#include "app/vehicles/vehicle_dialog.h"

#include "app/ui/field_message.h"
#include "app/ui/form_dialog.h"

#include "app/core/texts.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/transient_bar.h"
#include "app/vehicles/vehicle_choices.h"
#include "app/vehicles/vehicle_dialog_parts.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

// The arguments are taken by value so that they stay valid in the coroutine frame while the dialog
// is open.
QCoro::Task<std::optional<VehicleForm>> VehicleDialog::ask(QWidget* over, std::optional<PersonalVehicle> vehicle,
                                                           std::vector<VehicleOwnerCompany> companies, QString language)
{
    QCoro::Task<std::optional<VehicleForm>> shown = presentForm<VehicleForm>(
        over, new VehicleDialog(vehicle, companies, language), 480);
    co_return co_await std::move(shown);
}

VehicleDialog::VehicleDialog(const std::optional<PersonalVehicle>& vehicle,
                             const std::vector<VehicleOwnerCompany>& companies, const QString& language)
    : m_language(language), m_new(!vehicle)
{
    // A new vehicle starts from a default record, so the code below serves both cases; type, unit
    // and reading get their own defaults through checks on vehicle.
    const PersonalVehicle start = vehicle.value_or(PersonalVehicle());
    setObjectName(QStringLiteral("vehicleDialog"));
    const VehicleDialogFrame frame = buildVehicleDialogFrame(
        this, pickText(language, "Στοιχεία οχήματος", "Vehicle details"), language, QStringLiteral("vehicle"));
    QVBoxLayout* column = frame.column;
    QWidget* form = column->parentWidget();
    connect(frame.save, &QPushButton::clicked, this, &VehicleDialog::save);

    m_owner = new QComboBox(form);
    m_owner->setObjectName(QStringLiteral("vehicleOwnerField"));
    const std::optional<qint64> owner = start.ownerCompanyId;
    bool ownerListed = !owner;
    for (const VehicleOwnerCompany& company : companies)
        ownerListed = ownerListed || company.id == *owner;
    // A company that is gone stays chosen under its number, so saving writes it back unchanged.
    if (!ownerListed)
        m_owner->addItem(pickText(language, "Εταιρεία #", "Company #") + QString::number(*owner), *owner);
    // Personal carries an invalid QVariant, which values() tells apart from a company id by
    // isValid().
    m_owner->addItem(pickText(language, "Προσωπικό", "Personal"), QVariant());
    for (const VehicleOwnerCompany& company : companies) {
        // Only the label is shortened, to 360 pixels; the tooltip keeps the full name, and the id
        // is what values() reads.
        m_owner->addItem(QFontMetrics(m_owner->font()).elidedText(company.name, Qt::ElideRight, 360), company.id);
        m_owner->setItemData(m_owner->count() - 1, company.name, Qt::ToolTipRole);
    }
    // Without an owner, index 0 is Personal. For owner 7 missing from companies, index 0 is
    // "Company #7" and Personal is 1; if 7 is the second company listed, its index is 2.
    m_owner->setCurrentIndex(owner ? m_owner->findData(*owner) : 0);
    addVehicleField(column, pickText(language, "Ιδιοκτησία", "Ownership"), m_owner);

    m_type = new QComboBox(form);
    m_type->setObjectName(QStringLiteral("vehicleTypeField"));
    // An existing vehicle without a type gets an empty entry instead of Car, so opening and saving
    // does not invent one.
    const QString type = vehicle ? start.type.value_or(QString()) : QStringLiteral("Car");
    fillVehicleChoice(m_type, vehicleTypes(), language, type, type);
    addVehicleField(column, pickText(language, "Τύπος", "Type"), m_type);
    // activated fires on a user's choice but not on setCurrentIndex, so selecting an entry from
    // code leaves the unit alone.
    connect(m_type, &QComboBox::activated, this, &VehicleDialog::typeChosen);

    m_customType = new QLineEdit(start.customType, form);
    m_customType->setObjectName(QStringLiteral("vehicleCustomTypeField"));
    m_customTypeLabel = addVehicleField(column, pickText(language, "Προσαρμοσμένος τύπος *", "Custom type *"),
                                        m_customType);

    // Each call also adds the field to the column, so the order of the calls below is the order on
    // screen.
    const auto line = [&](const char* name, const QString& stored, const char* greek, const char* english) {
        auto* edit = new QLineEdit(stored, form);
        edit->setObjectName(QLatin1String(name));
        addVehicleField(column, pickText(language, greek, english), edit);
        return edit;
    };
    m_make = line("vehicleMakeField", start.make, "Μάρκα", "Make");
    m_model = line("vehicleModelField", start.model, "Μοντέλο / Ονομασία *", "Model / Name *");
    m_year = line("vehicleYearField", start.year, "Έτος", "Year");
    m_year->setInputMethodHints(Qt::ImhDigitsOnly);
    m_registration = line("vehicleRegistrationField", start.registration, "Πινακίδα / Νηολόγιο", "Registration");
    m_serial = line("vehicleSerialField", start.serial, "Αριθμός σειράς / πλαισίου", "Serial / VIN");

    m_unit = new QComboBox(form);
    m_unit->setObjectName(QStringLiteral("vehicleUnitField"));
    // These keys must match what vehicleUnitForType returns, or typeChosen would fall back to the
    // first entry.
    static const std::vector<VehicleChoice> units{{"km", "km", "km"}, {"h", "hours (h)", "hours (h)"}};
    const QString unit = vehicle ? start.unit.value_or(QString()) : QStringLiteral("km");
    fillVehicleChoice(m_unit, units, language, unit, unit);
    addVehicleField(column, pickText(language, "Μονάδα", "Unit"), m_unit);

    m_fuel = new QComboBox(form);
    m_fuel->setObjectName(QStringLiteral("vehicleFuelField"));
    const QString fuel = start.fuelType.value_or(QStringLiteral("unknown"));
    fillVehicleChoice(m_fuel, vehicleFuels(), language, fuel, fuel);
    addVehicleField(column, pickText(language, "Τύπος καυσίμου", "Fuel type"), m_fuel);

    m_reading = new QLineEdit(vehicle ? vehicleStoredNumber(start.reading, QStringLiteral("0.0")) : QStringLiteral("0"),
                              form);
    m_reading->setObjectName(QStringLiteral("vehicleReadingField"));
    m_reading->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    addVehicleField(column, pickText(language, "Τρέχουσα ένδειξη", "Current reading"), m_reading);

    m_notes = new QPlainTextEdit(start.notes, form);
    m_notes->setObjectName(QStringLiteral("vehicleNotesField"));
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(QFontMetrics(m_notes->font()).lineSpacing() * 2 + 18);
    addVehicleField(column, pickText(language, "Σημειώσεις", "Notes"), m_notes);
    column->addStretch(1);

    // Sets the first state by hand, because typeChosen runs only after the user picks a type.
    const bool other = type == QLatin1String("Other");
    m_customTypeLabel->setVisible(other);
    m_customType->setVisible(other);
}

QSize VehicleDialog::sizeHint() const
{
    // Each dimension is raised on its own: a natural size of 400 by 700 becomes 440 by 700.
    return QWidget::sizeHint().expandedTo(QSize(440, 640));
}

void VehicleDialog::typeChosen()
{
    const QString type = m_type->currentData().toString();
    const bool other = type == QLatin1String("Other");
    // Hiding does not clear the text: going from Other to Car and back keeps it, and values()
    // returns it in between too.
    m_customTypeLabel->setVisible(other);
    m_customType->setVisible(other);
    // An existing vehicle's meter stays as it is counted; only a new one follows the type.
    if (m_new)
        m_unit->setCurrentIndex(std::max(0, m_unit->findData(vehicleUnitForType(type))));
}

VehicleForm VehicleDialog::values() const
{
    VehicleForm form;
    form.type = m_type->currentData().toString();
    form.customType = m_customType->text();
    form.make = m_make->text();
    form.model = m_model->text();
    form.year = m_year->text();
    form.registration = m_registration->text();
    form.serial = m_serial->text();
    form.unit = m_unit->currentData().toString();
    form.fuelType = m_fuel->currentData().toString();
    form.reading = m_reading->text();
    form.notes = m_notes->toPlainText();
    const QVariant owner = m_owner->currentData();
    form.ownerCompanyId = owner.isValid() ? SqlValue(owner.toLongLong()) : SqlValue();
    return form;
}

void VehicleDialog::save()
{
    const VehicleForm form = values();
    const std::vector<std::pair<QString, QWidget*>> fields{{QStringLiteral("customType"), m_customType},
                                                           {QStringLiteral("model"), m_model},
                                                           {QStringLiteral("reading"), m_reading}};
    // showFieldProblems runs first, on each attempt; vehicleValues is tried only when that call
    // succeeds, and a form it cannot convert is refused as well.
    if (!showFieldProblems(vehicleProblems(form, m_language), fields) || !vehicleValues(form)) {
        TransientBar::show(this, pickText(m_language, "Συμπλήρωσε έγκυρα στοιχεία.", "Enter valid details."));
        return;
    }
    ModalOverlay::close(this, QVariant::fromValue(form));
}

} // namespace pelorin
