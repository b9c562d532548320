/*
 * Shows the dialog for a new or existing vehicle service entry and gives back the row to store.
 * The constructor fills the widgets from the entry, or from defaults, and connects them
 * afterwards; from then on the widgets hold the typed text while m_schedule holds the dates. Text
 * and choice changes lead to redraw() or calculateNextReading(), and a change to the schedule must
 * be followed by showDates(), since the date buttons do not follow it by themselves. Saving checks
 * a snapshot from form() and closes with it, and ask() turns that snapshot into the row.
 */
#include "app/vehicles/vehicle_service_dialog.h"

#include "app/ui/field_message.h"

#include "app/core/clock.h"
#include "app/core/date_text.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"
#include "app/vehicles/vehicle_choices.h"
#include "app/vehicles/vehicle_dialog_parts.h"
#include "app/vehicles/vehicle_icons.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The stored value as the field shows it: a number in plain form, a text as it stands.
QString serviceDialogText(const SqlValue& value, const QString& fallback)
{
    return value.isNull() ? fallback : vehicleStoredNumber(value, fallback);
}

// The group has no margins of its own, so its fields line up with those outside it, and a whole
// set can be shown or hidden through one widget. Callers cast the group's layout back to
// QVBoxLayout, so the layout type made here must not change without them.
QWidget* serviceDialogGroup(QWidget* parent)
{
    auto* group = new QWidget(parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    return group;
}

QLineEdit* serviceDialogNumber(const QString& text, const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    // The hint asks an on-screen keyboard for number keys and does not filter input; other text
    // can still be typed and is caught on saving.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

} // namespace

// The parameters are taken by value because this is a coroutine: its frame then owns them while it
// is suspended, whatever happens to the caller's objects.
QCoro::Task<std::optional<Row>> VehicleServiceDialog::ask(QWidget* over, PersonalVehicle vehicle,
                                                          std::optional<VehicleService> entry, QString language)
{
    auto* dialog = new VehicleServiceDialog(vehicle, entry, language);
    QCoro::Task<std::optional<ServiceForm>> shown = presentForm<ServiceForm>(over, dialog, 420);
    const std::optional<ServiceForm> typed = co_await std::move(shown);
    // No form means the dialog was left without saving, and the caller gets none.
    if (!typed)
        co_return std::nullopt;
    // save() has already built a row from the same form before closing, so this second call yields
    // the entry again; the dialog hands over the form and not the row.
    co_return serviceEntry(*typed);
}

VehicleServiceDialog::VehicleServiceDialog(const PersonalVehicle& vehicle, const std::optional<VehicleService>& entry,
                                           const QString& language)
    : m_language(language)
{
    setObjectName(QStringLiteral("vehicleServiceDialog"));
    const AppTheme theme = AppTheme::current();
    const VehicleDialogFrame frame = buildVehicleDialogFrame(
        this,
        entry ? pickText(language, "Επεξεργασία καταχώρισης", "Edit vehicle entry")
              : pickText(language, "Νέα καταχώριση οχήματος", "New vehicle entry"),
        language, QStringLiteral("service"));
    QVBoxLayout* column = frame.column;
    QWidget* form = column->parentWidget();
    connect(frame.save, &QPushButton::clicked, this, &VehicleServiceDialog::save);
    // A default record stands in for a missing entry, so the fields below are filled by one path
    // for both cases and the fallbacks supply a new entry's defaults.
    const VehicleService start = entry.value_or(VehicleService());
    // Captures the language parameter by reference, which is fine for calls made during
    // construction. Handlers that run later must use m_language, because the reference may be gone
    // by then.
    const auto tr = [&language](const char* greek, const char* english) { return pickText(language, greek, english); };

    const QDate today = Clock::instance().now().date();
    if (entry) {
        // A stored service date that does not read as a date is replaced by today, while an
        // unreadable next date becomes none. The interval keeps its default of 12, so moving the
        // service date of an opened entry shifts the next date only when that lies exactly twelve
        // months after it.
        m_schedule.serviceDate = vehicleDate(start.serviceDate).value_or(today);
        m_schedule.nextDate = vehicleDate(start.nextDate);
    } else {
        m_schedule = ServiceSchedule::forNewEntry(today);
    }

    m_category = new QComboBox(form);
    m_category->setObjectName(QStringLiteral("serviceCategoryField"));
    const QString categoryKey = start.category.value_or(QStringLiteral("service"));
    fillVehicleChoice(m_category, serviceCategories(), language, categoryKey, categoryKey);
    addVehicleField(column, tr("Κατηγορία", "Category"), m_category);

    m_fuelFields = serviceDialogGroup(form);
    auto* fuelColumn = static_cast<QVBoxLayout*>(m_fuelFields->layout());
    m_fuel = new QComboBox(m_fuelFields);
    m_fuel->setObjectName(QStringLiteral("serviceFuelField"));
    // The entry's own fuel wins, then the vehicle's, then "unknown"; a new entry therefore opens
    // with the vehicle's fuel.
    const QString fuelKey = start.fuelType.value_or(vehicle.fuelType.value_or(QStringLiteral("unknown")));
    fillVehicleChoice(m_fuel, serviceFuels(), language, fuelKey, fuelKey);
    addVehicleField(fuelColumn, tr("Καύσιμο", "Fuel"), m_fuel);
    m_quantity = serviceDialogNumber(serviceDialogText(start.fuelLiters, QString()), "serviceQuantityField",
                                     m_fuelFields);
    // The label starts empty because redraw() writes it, as litres or kWh, according to the chosen
    // fuel.
    m_quantityLabel = addVehicleField(fuelColumn, QString(), m_quantity);
    m_unitPrice = serviceDialogNumber(serviceDialogText(start.fuelUnitPrice, QString()), "serviceUnitPriceField",
                                      m_fuelFields);
    addVehicleField(fuelColumn, tr("Τιμή ανά μονάδα €", "Unit price €"), m_unitPrice);
    column->addWidget(m_fuelFields);

    m_description = new QLineEdit(start.description, form);
    m_description->setObjectName(QStringLiteral("serviceDescriptionField"));
    addVehicleField(column, tr("Περιγραφή *", "Description *"), m_description);

    m_serviceDate = new QPushButton(form);
    m_serviceDate->setObjectName(QStringLiteral("serviceDateButton"));
    m_serviceDate->setProperty("outlined", true);
    m_serviceDate->setIcon(vehicleSignIcon(VehicleSign::Calendar, 18, theme.scheme.primary));
    // The returned task is dropped on purpose of the signal's shape: a QCoro task starts at once
    // and runs on without its handle.
    connect(m_serviceDate, &QPushButton::clicked, this, [this] { pickServiceDate(); });
    column->addSpacing(4);
    column->addWidget(m_serviceDate, 0, Qt::AlignLeft);

    m_reading = serviceDialogNumber(serviceDialogText(start.reading, QString()), "serviceReadingField", form);
    addVehicleField(column,
                    tr("Ένδειξη", "Reading") + QStringLiteral(" (") + vehicle.unit.value_or(QStringLiteral("km"))
                        + QLatin1Char(')'),
                    m_reading);

    m_workFields = serviceDialogGroup(form);
    auto* workColumn = static_cast<QVBoxLayout*>(m_workFields->layout());
    m_labor = serviceDialogNumber(serviceDialogText(start.laborCost, QStringLiteral("0")), "serviceLaborField",
                                  m_workFields);
    addVehicleField(workColumn, tr("Εργατικά €", "Labor €"), m_labor);
    m_parts = serviceDialogNumber(serviceDialogText(start.partsCost, QStringLiteral("0")), "servicePartsField",
                                  m_workFields);
    addVehicleField(workColumn, tr("Ανταλλακτικά €", "Parts €"), m_parts);
    column->addWidget(m_workFields);

    // An entry that holds only its cost opens with the whole of it as the other cost.
    const QString other = serviceDialogText(start.otherCost.isNull() ? start.cost : start.otherCost,
                                            QStringLiteral("0"));
    m_other = serviceDialogNumber(other, "serviceOtherField", form);
    addVehicleField(column, tr("Λοιπό κόστος / σύνολο €", "Other cost / total €"), m_other);

    m_total = plainLabel(QString(), 15, 700, theme.scheme.onSurface, form);
    m_total->setObjectName(QStringLiteral("serviceTotalLabel"));
    column->addSpacing(2);
    column->addWidget(m_total);

    m_supplier = new QLineEdit(start.supplier, form);
    m_supplier->setObjectName(QStringLiteral("serviceSupplierField"));
    addVehicleField(column, tr("Συνεργείο / προμηθευτής", "Workshop / supplier"), m_supplier);

    m_payment = new QComboBox(form);
    m_payment->setObjectName(QStringLiteral("servicePaymentField"));
    const QString paymentKey = start.paymentStatus.value_or(QStringLiteral("unpaid"));
    fillVehicleChoice(m_payment, paymentStatuses(), language, paymentKey, paymentKey);
    addVehicleField(column, tr("Κατάσταση πληρωμής", "Payment status"), m_payment);

    m_nextFields = serviceDialogGroup(form);
    auto* nextColumn = static_cast<QVBoxLayout*>(m_nextFields->layout());
    QLabel* note = plainLabel(tr("Επόμενο service: όποιο έρθει πρώτο (χρόνος ή χιλιόμετρα)",
                                 "Next service: whichever comes first (date or mileage)"),
                              13, 600, theme.scheme.primary, m_nextFields);
    note->setWordWrap(true);
    nextColumn->addSpacing(4);
    nextColumn->addWidget(note);
    m_interval = new QComboBox(m_nextFields);
    m_interval->setObjectName(QStringLiteral("serviceIntervalField"));
    for (const VehicleInterval& interval : serviceIntervals())
        m_interval->addItem(tr(interval.greek, interval.english), interval.months);
    // Happens before the connection below, and activated is sent for a user's choice alone, so
    // opening an entry does not replace its stored next date. The box shows 12 months whatever the
    // entry's dates are.
    m_interval->setCurrentIndex(m_interval->findData(12));
    addVehicleField(nextColumn, tr("Διάστημα συντήρησης (μήνες)", "Service interval (months)"), m_interval);
    // activated also fires when the same item is chosen again, which lets the user bring back the
    // interval's date after clearing it or picking another.
    connect(m_interval, &QComboBox::activated, this, [this] {
        const QVariant months = m_interval->currentData();
        // An index without data falls back to 12, because toInt() on an invalid QVariant would
        // give 0 and clear the next date.
        m_schedule.chooseInterval(months.isValid() ? months.toInt() : 12);
        showDates();
    });
    // Starts empty for an existing entry too, since serviceEntry stores no such distance.
    m_replaceEvery = serviceDialogNumber(QString(), "serviceReplaceEveryField", m_nextFields);
    m_replaceEvery->setPlaceholderText(tr("π.χ. 3000", "e.g. 3000"));
    addVehicleField(nextColumn, tr("Αλλαγή κάθε (km / ώρες)", "Replace every (km / hours)"), m_replaceEvery);
    QLabel* help = plainLabel(tr("Προστίθεται στην τρέχουσα ένδειξη.", "Added to the current reading."), 12, 400,
                              theme.scheme.onSurfaceVariant, m_nextFields);
    help->setWordWrap(true);
    nextColumn->addWidget(help);
    column->addWidget(m_nextFields);

    m_nextDate = new QPushButton(form);
    m_nextDate->setObjectName(QStringLiteral("serviceNextDateButton"));
    m_nextDate->setProperty("outlined", true);
    m_nextDate->setIcon(vehicleSignIcon(VehicleSign::Calendar, 18, theme.scheme.primary));
    connect(m_nextDate, &QPushButton::clicked, this, [this] { pickNextDate(); });
    column->addSpacing(4);
    column->addWidget(m_nextDate, 0, Qt::AlignLeft);
    m_clearNextDate = new QPushButton(buttonText(tr("Καθαρισμός ημερομηνίας", "Clear date")), form);
    m_clearNextDate->setObjectName(QStringLiteral("serviceClearNextDateButton"));
    m_clearNextDate->setFlat(true);
    connect(m_clearNextDate, &QPushButton::clicked, this, [this] {
        m_schedule.clearNextDate();
        showDates();
    });
    column->addWidget(m_clearNextDate, 0, Qt::AlignLeft);

    m_nextReading = serviceDialogNumber(serviceDialogText(start.nextReading, QString()), "serviceNextReadingField",
                                        form);
    addVehicleField(column, tr("Επόμενη ένδειξη", "Next reading"), m_nextReading);

    m_notes = new QPlainTextEdit(start.notes, form);
    m_notes->setObjectName(QStringLiteral("serviceNotesField"));
    // Tab moves on to the next field and is not inserted into the notes.
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(QFontMetrics(m_notes->font()).lineSpacing() * 2 + 18);
    addVehicleField(column, tr("Ανταλλακτικά / Σημειώσεις", "Parts / Notes"), m_notes);
    column->addStretch(1);

    // The signals are connected after all widgets exist and are filled. redraw() reads nearly
    // every field through form(), so a signal during the setup would reach pointers not yet set.
    connect(m_category, &QComboBox::currentIndexChanged, this, &VehicleServiceDialog::redraw);
    connect(m_fuel, &QComboBox::currentIndexChanged, this, &VehicleServiceDialog::redraw);
    for (QLineEdit* amount : {m_labor, m_parts, m_other, m_quantity, m_unitPrice})
        connect(amount, &QLineEdit::textChanged, this, &VehicleServiceDialog::redraw);
    // Connected last and not called once by hand, unlike redraw(), so an opened entry keeps its
    // stored next reading until the user edits one of these two fields.
    for (QLineEdit* source : {m_reading, m_replaceEvery})
        connect(source, &QLineEdit::textChanged, this, &VehicleServiceDialog::calculateNextReading);
    redraw();
    showDates();
}

QSize VehicleServiceDialog::sizeHint() const
{
    // The width equals the 420 that ask() passes to presentForm; change the two together.
    return QSize(420, 720);
}

ServiceForm VehicleServiceDialog::form() const
{
    ServiceForm form;
    // The choices are read from the item data, the stored keys, and not from the translated text
    // on screen.
    form.category = m_category->currentData().toString();
    form.fuelType = m_fuel->currentData().toString();
    form.quantity = m_quantity->text();
    form.unitPrice = m_unitPrice->text();
    form.description = m_description->text();
    form.reading = m_reading->text();
    form.labor = m_labor->text();
    form.parts = m_parts->text();
    form.other = m_other->text();
    form.supplier = m_supplier->text();
    form.paymentStatus = m_payment->currentData().toString();
    form.replaceEvery = m_replaceEvery->text();
    form.nextReading = m_nextReading->text();
    form.notes = m_notes->toPlainText();
    // The dates come from the schedule member because the buttons show them only as formatted
    // text.
    form.schedule = m_schedule;
    return form;
}

// Brings the visible groups, the quantity's unit and the total in line with the current input. It
// may run at any keystroke, so half-typed numbers are normal here and count 0 in the total. Hiding
// a group does not clear its fields: form() still reads their text.
void VehicleServiceDialog::redraw()
{
    const QString category = m_category->currentData().toString();
    const bool work = serviceCategoryHasWork(category);
    m_fuelFields->setVisible(category == QLatin1String("fuel"));
    m_workFields->setVisible(work);
    m_nextFields->setVisible(work);
    m_quantityLabel->setText(m_fuel->currentData().toString() == QLatin1String("electric")
                                 ? QStringLiteral("kWh")
                                 : pickText(m_language, "Λίτρα", "Liters"));
    const std::optional<Money> total = Money::fromEuros(serviceTotal(form()));
    // A sum that Money cannot hold is shown as a dash.
    m_total->setText(pickText(m_language, "Συνολικό κόστος", "Total cost") + QStringLiteral(": ")
                     + (total ? total->text() : QStringLiteral("—")));
}

void VehicleServiceDialog::showDates()
{
    m_serviceDate->setText(buttonText(QStringLiteral("  ") + dateText(m_schedule.serviceDate)));
    m_nextDate->setText(buttonText(QStringLiteral("  ")
                                   + (m_schedule.nextDate ? dateText(*m_schedule.nextDate)
                                                          : pickText(m_language, "Επόμενη ημερομηνία", "Next date"))));
    // The clear button is offered only while there is a next date to clear.
    m_clearNextDate->setVisible(m_schedule.nextDate.has_value());
}

void VehicleServiceDialog::calculateNextReading()
{
    // With a reading of 45000, typing 3000 digit by digit sets 45003, 45030, 45300 and finally
    // 48000, replacing anything typed in the next reading. When either source is empty, unreadable
    // or not above 0, the last text stays. Writing to m_nextReading does not call this method
    // again, as that field is not one of its sources.
    const std::optional<QString> next = vehicleNextReading(m_reading->text(), m_replaceEvery->text());
    if (next)
        m_nextReading->setText(*next);
}

QCoro::Task<> VehicleServiceDialog::pickServiceDate()
{
    // The guard is made before the coroutine suspends, because the dialog may be closed while the
    // date picker is open.
    ScreenGuard guard(this);
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(m_language, "Ημερομηνία", "Date"), m_schedule.serviceDate, QDate(1990, 1, 1), QDate(2100, 1, 1),
        pickText(m_language, "OK", "OK"), pickText(m_language, "Ακύρωση", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    // Nothing of this object may be touched after the wait until the guard has agreed; a cancelled
    // pick also ends here and leaves the schedule unchanged.
    if (!picked || !guard.ok())
        co_return;
    // Goes through the schedule so that a next date still following the interval moves along,
    // while one set by hand stays.
    m_schedule.moveServiceDate(*picked);
    showDates();
}

QCoro::Task<> VehicleServiceDialog::pickNextDate()
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(m_language, "Επόμενη ημερομηνία", "Next date"),
        m_schedule.nextDate.value_or(m_schedule.serviceDate), QDate(1990, 1, 1), QDate(2100, 1, 1),
        pickText(m_language, "OK", "OK"), pickText(m_language, "Ακύρωση", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!picked || !guard.ok())
        co_return;
    // The interval keeps its value, so a later move of the service date leaves this date alone
    // unless it happens to match the interval's.
    m_schedule.pickNextDate(*picked);
    showDates();
}

void VehicleServiceDialog::save()
{
    const ServiceForm typed = form();
    // Pairs the keys used by serviceProblems with their widgets. A key added there needs an entry
    // here, or its message has no field to go to.
    const std::vector<std::pair<QString, QWidget*>> fields{{QStringLiteral("description"), m_description},
                                                           {QStringLiteral("reading"), m_reading},
                                                           {QStringLiteral("labor"), m_labor},
                                                           {QStringLiteral("parts"), m_parts},
                                                           {QStringLiteral("other"), m_other},
                                                           {QStringLiteral("quantity"), m_quantity},
                                                           {QStringLiteral("unitPrice"), m_unitPrice},
                                                           {QStringLiteral("nextReading"), m_nextReading},
                                                           {QStringLiteral("replaceEvery"), m_replaceEvery}};
    const std::optional<Row> entry = serviceEntry(typed);
    // Both results must agree before the dialog closes. showFieldProblems stands first so that it
    // runs on each press, also when no row could be built; the test of entry then stops a refusal
    // for which no message was found.
    if (!showFieldProblems(serviceProblems(typed, m_language), fields) || !entry) {
        TransientBar::show(this, pickText(m_language, "Έλεγξε τα πεδία.", "Check the fields."));
        return;
    }
    // The variant must hold a ServiceForm, the type ask() requests from presentForm. It carries
    // the snapshot that was checked, not a fresh reading of the widgets.
    ModalOverlay::close(this, QVariant::fromValue(typed));
}

} // namespace pelorin
