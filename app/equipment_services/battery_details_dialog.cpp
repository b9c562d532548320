/*
 * Shows a battery's stored details as a form and hands back an edited copy. ask presents the
 * dialog and waits for it; the constructor reads the service's metadata into m_form and fills the
 * widgets from it; save copies the widgets into a new form, checks it and closes the overlay with
 * it. m_form is not changed by save, so it remains the stored state however often saving is tried.
 * Nothing is written to storage here; the form goes to whoever awaits ask.
 */
#include "app/equipment_services/battery_details_dialog.h"

#include "app/ui/field_message.h"

#include "app/core/texts.h"
#include "app/equipment_services/battery_date_row.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/scroll_column.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The numeric flag only hints at a digit keyboard; it does not stop letters from being typed or
// pasted, so the text still has to be checked in save.
QLineEdit* batteryDetailsField(QVBoxLayout* column, const QString& label, const QString& name, const QString& text,
                               bool numeric, QWidget* parent)
{
    column->addWidget(plainLabel(label, 13, 600, &ColorScheme::onSurfaceVariant, parent));
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    if (numeric)
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(field);
    return field;
}

QComboBox* batteryDetailsChoice(QVBoxLayout* column, const QString& label, const QString& name, QWidget* parent)
{
    column->addWidget(plainLabel(label, 13, 600, &ColorScheme::onSurfaceVariant, parent));
    auto* choice = new QComboBox(parent);
    choice->setObjectName(name);
    column->addWidget(choice);
    return choice;
}

} // namespace

// The service and language are taken by value because a coroutine keeps its own copies of such
// parameters while suspended; a reference could dangle before the dialog closes. The optional
// result covers a dialog closed without a form, as CANCEL does.
QCoro::Task<std::optional<BatteryDetailsForm>> BatteryDetailsDialog::ask(QWidget* over, PlannedService service,
                                                                         QString language)
{
    QCoro::Task<std::optional<BatteryDetailsForm>> shown = presentForm<BatteryDetailsForm>(
        over, new BatteryDetailsDialog(service, language), 480);
    co_return co_await std::move(shown);
}

// A missing name and an empty one both fall back to the service key, so the title still tells
// which service is meant.
QString BatteryDetailsDialog::serviceName(const PlannedService& service, const QString& language)
{
    const std::optional<QString>& name = service.name(language);
    return !name || name->isEmpty() ? service.serviceKey : *name;
}

BatteryDetailsDialog::BatteryDetailsDialog(const PlannedService& service, const QString& language)
    : m_language(language), m_form(BatteryDetailsForm::fromStored(SqlValue(service.metadata)))
{
    setObjectName(QStringLiteral("batteryDetailsDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(10);
    QLabel* title = plainLabel(pickText(language, "ΣΤΟΙΧΕΙΑ ΜΠΑΤΑΡΙΑΣ: ", "BATTERY DETAILS: ")
                                   + serviceName(service, language),
                               18, 700, &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("batteryDetailsTitle"));
    title->setWordWrap(true);
    outer->addWidget(title);
    if (m_form.unreadable) {
        QLabel* warning = plainLabel(
            pickText(
                language,
                "⚠️ Τα αποθηκευμένα στοιχεία αυτής της μπαταρίας δεν διαβάζονται. Διατηρούνται όπως είναι και δεν "
                "μπορούν να αλλάξουν εδώ.",
                "⚠️ The stored details of this battery cannot be read. They are kept as they are and cannot be "
                "changed here."),
            13, 600, &ColorScheme::error, this);
        warning->setObjectName(QStringLiteral("batteryDetailsUnreadable"));
        warning->setWordWrap(true);
        outer->addWidget(warning);
    }

    // The fields belong to the scroll column's canvas, while the title, warning and buttons sit in
    // the outer layout and stay in view when the fields scroll.
    auto* scroll = new ScrollColumn(QStringLiteral("batteryDetailsFields"), 6, this);
    QWidget* canvas = scroll->canvas();
    QVBoxLayout* column = scroll->column();
    m_type = batteryDetailsChoice(column, pickText(language, "Τύπος", "Type"), QStringLiteral("batteryTypeChoice"),
                                  canvas);
    QStringList types = BatteryMetadata::types();
    if (m_form.batteryType && !types.contains(*m_form.batteryType))
        types << *m_form.batteryType; // a type from elsewhere stays choosable, so SAVE keeps it
    for (const QString& type : types)
        m_type->addItem(type, type);
    // Qt selects the first item as soon as one is added to an empty box, so the index is set after
    // the loop; -1 leaves a battery without a type showing none.
    m_type->setCurrentIndex(m_form.batteryType ? int(types.indexOf(*m_form.batteryType)) : -1);
    m_manufacturer = batteryDetailsField(column, pickText(language, "Κατασκευαστής", "Manufacturer"),
                                         QStringLiteral("batteryManufacturerField"), m_form.manufacturer, false,
                                         canvas);
    m_model = batteryDetailsField(column, pickText(language, "Μοντέλο", "Model"), QStringLiteral("batteryModelField"),
                                  m_form.model, false, canvas);
    m_voltage = batteryDetailsChoice(column, pickText(language, "Τάση (V)", "Voltage (V)"),
                                     QStringLiteral("batteryVoltageChoice"), canvas);
    // A stored voltage outside the list is appended, as with the type above: if the list had four
    // values it would get index 4 and be selected. Otherwise indexOf would give -1 and the box
    // would look unset.
    QList<qint64> voltages = BatteryMetadata::voltages();
    if (m_form.voltage && !voltages.contains(*m_form.voltage))
        voltages << *m_form.voltage;
    // The number travels as item data beside its label, so 12 shows as 12V and save reads back 12
    // without parsing text.
    for (qint64 volts : voltages)
        m_voltage->addItem(QString::number(volts) + QLatin1Char('V'), volts);
    m_voltage->setCurrentIndex(m_form.voltage ? int(voltages.indexOf(*m_form.voltage)) : -1);
    m_capacity = batteryDetailsField(column, pickText(language, "Χωρητικότητα (Ah)", "Capacity (Ah)"),
                                     QStringLiteral("batteryCapacityField"), m_form.capacity, true, canvas);
    m_cca = batteryDetailsField(column, QStringLiteral("CCA (A)"), QStringLiteral("batteryCcaField"), m_form.cca, true,
                                canvas);
    m_quantity = batteryDetailsField(column, pickText(language, "Ποσότητα", "Quantity"),
                                     QStringLiteral("batteryQuantityField"), m_form.quantity, true, canvas);
    column->addSpacing(4);
    m_install = new BatteryDateRow(QStringLiteral("batteryInstallDate"),
                                   pickText(language, "Ημερομηνία εγκατάστασης", "Install date"), m_form.installDate,
                                   language, canvas);
    m_replace = new BatteryDateRow(QStringLiteral("batteryReplaceDate"),
                                   pickText(language, "Εκτιμώμενη αντικατάσταση", "Expected replacement"),
                                   m_form.expectedReplaceDate, language, canvas);
    m_lastCheck = new BatteryDateRow(QStringLiteral("batteryLastCheckDate"),
                                     pickText(language, "Τελευταίος έλεγχος", "Last check"), m_form.lastCheckDate,
                                     language, canvas);
    m_nextCheck = new BatteryDateRow(QStringLiteral("batteryNextCheckDate"),
                                     pickText(language, "Επόμενος έλεγχος", "Next check"), m_form.nextCheckDate,
                                     language, canvas);
    // The order of this list is the order on screen.
    for (BatteryDateRow* row : {m_install, m_replace, m_lastCheck, m_nextCheck})
        column->addWidget(row);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "ΑΚΥΡΟ", "CANCEL")), this);
    cancel->setObjectName(QStringLiteral("batteryDetailsCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    // With unreadable details no button leads to save, so no form is returned that could replace
    // the stored text with the fields shown here.
    if (!m_form.unreadable) {
        auto* saveButton = new QPushButton(buttonText(pickText(language, "ΑΠΟΘΗΚΕΥΣΗ", "SAVE")), this);
        saveButton->setObjectName(QStringLiteral("batteryDetailsSave"));
        saveButton->setDefault(true);
        connect(saveButton, &QPushButton::clicked, this, &BatteryDetailsDialog::save);
        buttons->addWidget(saveButton);
    }
    outer->addLayout(buttons);
    setMinimumWidth(380);
}

void BatteryDetailsDialog::save()
{
    // Starts from the stored form, so whatever it holds beyond the widgets read below is carried
    // along.
    BatteryDetailsForm form = m_form;
    // Index -1 means nothing is chosen. Without these checks the missing item data would turn into
    // an empty type and a voltage of 0 where the form had no value.
    if (m_type->currentIndex() >= 0)
        form.batteryType = m_type->currentData().toString();
    if (m_voltage->currentIndex() >= 0)
        form.voltage = m_voltage->currentData().toLongLong();
    form.manufacturer = m_manufacturer->text();
    form.model = m_model->text();
    form.capacity = m_capacity->text();
    form.cca = m_cca->text();
    form.quantity = m_quantity->text();
    // A cleared row gives no date, which overwrites the stored one and so removes it.
    form.installDate = m_install->date();
    form.expectedReplaceDate = m_replace->date();
    form.lastCheckDate = m_lastCheck->date();
    form.nextCheckDate = m_nextCheck->date();
    // Ties the field keys of the reported problems to the inputs they concern, so a key must be
    // spelled the same on both sides.
    const std::vector<std::pair<QString, QWidget*>> fields{{QStringLiteral("capacity"), m_capacity},
                                                           {QStringLiteral("cca"), m_cca},
                                                           {QStringLiteral("quantity"), m_quantity}};
    // A false result keeps the dialog open with what was typed, so the user can correct it and
    // press SAVE again.
    if (!showFieldProblems(form.problems(m_language), fields))
        return;
    ModalOverlay::close(this, QVariant::fromValue(form));
}

} // namespace pelorin
