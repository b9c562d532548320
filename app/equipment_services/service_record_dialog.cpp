/*
 * Collects the details of one performed service and returns them as typed, through a coroutine.
 * ask() shows the dialog and waits; the constructor builds a scrolling form between a fixed title
 * and fixed buttons, and OK takes a snapshot with values(), has ServiceRecording::problems look at
 * it and closes with that same snapshot. The performer choice drives two other widgets: the
 * caption of the contact field and, for crew work, the labour cost. Nothing is parsed or stored
 * here, so hours and costs leave as text.
 */
#include "app/equipment_services/service_record_dialog.h"

#include "app/ui/field_message.h"

#include "app/core/clock.h"
#include "app/core/texts.h"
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

// Takes the colour from the theme in force at the time of the call and passes it on as a plain
// value.
QLabel* serviceRecordLabel(const QString& text, QWidget* parent)
{
    return plainLabel(text, 13, 600, AppTheme::current().scheme.onSurfaceVariant, parent);
}

// The hints only suggest a keyboard to input methods; they don't stop other characters from being
// typed or pasted, so the text still needs checking when OK is pressed.
QLineEdit* serviceRecordField(const QString& name, const QString& text, Qt::InputMethodHints hints, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setInputMethodHints(hints);
    return field;
}

QPlainTextEdit* serviceRecordLines(const QString& name, int lines, QWidget* parent)
{
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(name);
    // Tab moves on to the next field instead of entering a tab character, as in the single-line
    // fields.
    field->setTabChangesFocus(true);
    const QFontMetrics metrics(field->font());
    // The height is fixed for the given number of lines plus 16 pixels: 2 lines at a spacing of 17
    // give 50. Longer text scrolls inside the field.
    field->setFixedHeight(metrics.lineSpacing() * lines + 16);
    return field;
}

} // namespace

// By-value parameters live in the coroutine frame for as long as it waits, so the caller may pass
// temporaries.
QCoro::Task<std::optional<ServiceRecordingForm>> ServiceRecordDialog::ask(QWidget* over, PlannedService service,
                                                                          QString language)
{
    QCoro::Task<std::optional<ServiceRecordingForm>> shown = presentForm<ServiceRecordingForm>(
        over, new ServiceRecordDialog(service, language));
    co_return co_await std::move(shown);
}

ServiceRecordDialog::ServiceRecordDialog(const PlannedService& service, const QString& language) : m_language(language)
{
    setObjectName(QStringLiteral("serviceRecordDialog"));
    const AppTheme theme = AppTheme::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(8);
    QLabel* title = plainLabel(pickText(language, "ΚΑΤΑΓΡΑΦΗ: ", "RECORD: ")
                                   + ServiceRecording::displayName(service, language),
                               20, 700, theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("serviceRecordTitle"));
    title->setWordWrap(true);
    outer->addWidget(title);

    // The fields are children of the scroll canvas, while the title and buttons belong to the
    // dialog itself and so stay in view when the form is taller than the window.
    auto* scroll = new ScrollColumn(QStringLiteral("serviceRecordScroll"), 6, this);
    QWidget* form = scroll->canvas();
    QVBoxLayout* column = scroll->column();
    column->setContentsMargins(0, 0, 8, 0);

    // The start date comes from the application's Clock, not straight from the system. The
    // function only shapes the shown text, such as 05/03/2024; values() takes the QDate itself.
    m_dateButton = new DateButton(
        Clock::instance().now().date(), language,
        [](const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }, form);
    m_dateButton->setObjectName(QStringLiteral("serviceDateButton"));
    column->addWidget(m_dateButton);

    column->addWidget(serviceRecordLabel(pickText(language, "Ώρες τη στιγμή", "Hours at the time"), form));
    m_hours = serviceRecordField(QStringLiteral("serviceHoursField"), QString(), Qt::ImhDigitsOnly, form);
    column->addWidget(m_hours);

    column->addWidget(serviceRecordLabel(pickText(language, "Εκτέλεση εργασίας", "Performed by"), form));
    m_performer = new QComboBox(form);
    m_performer->setObjectName(QStringLiteral("performerChoice"));
    // The boolean stored with each item is what the code reads, so the wording can change freely.
    // The first item added to an empty combo box becomes current, which makes crew work the
    // initial choice.
    m_performer->addItem(pickText(language, "Μέλος πληρώματος", "Crew member"), true);
    m_performer->addItem(pickText(language, "Εξωτερικός τεχνικός / Συνεργείο", "External technician / Workshop"),
                         false);
    column->addWidget(m_performer);

    // Created empty because its text depends on the performer; showPerformer() fills it before the
    // constructor ends.
    m_contactLabel = serviceRecordLabel(QString(), form);
    m_contactLabel->setObjectName(QStringLiteral("contactLabel"));
    column->addWidget(m_contactLabel);
    // Contact, phone and email start from what the service holds. Changing the performer alters
    // only the caption, never the text in these fields.
    m_contact = serviceRecordField(QStringLiteral("contactField"), service.companyName, Qt::ImhNone, form);
    column->addWidget(m_contact);
    column->addWidget(serviceRecordLabel(pickText(language, "Τηλέφωνο", "Phone"), form));
    m_phone = serviceRecordField(QStringLiteral("phoneField"), service.phone, Qt::ImhDialableCharactersOnly, form);
    column->addWidget(m_phone);
    column->addWidget(serviceRecordLabel(QStringLiteral("Email"), form));
    m_email = serviceRecordField(QStringLiteral("emailField"), service.email, Qt::ImhEmailCharactersOnly, form);
    column->addWidget(m_email);
    column->addWidget(serviceRecordLabel(pickText(language, "Ανταλλακτικά / Υλικά", "Parts / Materials"), form));
    m_parts = serviceRecordLines(QStringLiteral("partsField"), 2, form);
    column->addWidget(m_parts);
    column->addWidget(serviceRecordLabel(pickText(language, "Κόστος ανταλλακτικών (€)", "Parts cost (€)"), form));
    // Both costs start at "0" rather than blank, unlike the hours field.
    m_partsCost = serviceRecordField(QStringLiteral("partsCostField"), QStringLiteral("0"), Qt::ImhFormattedNumbersOnly,
                                     form);
    column->addWidget(m_partsCost);
    column->addWidget(serviceRecordLabel(pickText(language, "Κόστος εργασίας (€)", "Labor cost (€)"), form));
    m_labourCost = serviceRecordField(QStringLiteral("labourCostField"), QStringLiteral("0"),
                                      Qt::ImhFormattedNumbersOnly, form);
    column->addWidget(m_labourCost);
    column->addWidget(serviceRecordLabel(pickText(language, "Σημειώσεις", "Notes"), form));
    m_notes = serviceRecordLines(QStringLiteral("notesField"), 3, form);
    column->addWidget(m_notes);
    // Takes up spare height below the notes, so the fields stay together at the top.
    column->addStretch(1);
    outer->addWidget(scroll, 1);

    // The crew's own work costs no labour; the technician's earlier figure is not brought back.
    connect(m_performer, &QComboBox::activated, this, [this] {
        // The activated signal comes from a user's choice, even of the item already selected, so
        // picking the crew again also resets an edited labour cost to "0".
        if (m_performer->currentData().toBool())
            m_labourCost->setText(QStringLiteral("0"));
        showPerformer();
    });
    // Setting up the combo box doesn't emit activated, so the first caption needs a direct call.
    showPerformer();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "ΑΚΥΡΟ", "CANCEL")), this);
    cancel->setObjectName(QStringLiteral("serviceRecordCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* ok = new QPushButton(buttonText(QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("serviceRecordOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        // One snapshot is both checked and delivered, so the caller gets exactly the text that was
        // examined.
        const ServiceRecordingForm form = values();
        // Pairs field names with widgets so that a problem can be shown at the field it concerns.
        // A renamed key has to match the names ServiceRecording::problems uses.
        const std::vector<std::pair<QString, QWidget*>> fields{{QStringLiteral("hours"), m_hours},
                                                               {QStringLiteral("partsCost"), m_partsCost},
                                                               {QStringLiteral("labourCost"), m_labourCost}};
        // The dialog closes only when showFieldProblems returns true; otherwise it stays open with
        // everything typed still in place.
        if (showFieldProblems(ServiceRecording::problems(form, m_language), fields))
            ModalOverlay::close(this, QVariant::fromValue(form));
    });
    buttons->addWidget(ok);
    outer->addLayout(buttons);
    setMinimumWidth(420);
}

// Copies the widgets' text without trimming or converting it; "12,50" in a cost field stays
// "12,50". It changes nothing, so it can be called at any time while the dialog exists.
ServiceRecordingForm ServiceRecordDialog::values() const
{
    ServiceRecordingForm form;
    form.serviceDate = m_dateButton->date();
    form.hours = m_hours->text();
    form.byCrew = m_performer->currentData().toBool();
    form.contactName = m_contact->text();
    form.phone = m_phone->text();
    form.email = m_email->text();
    form.parts = m_parts->toPlainText();
    form.partsCost = m_partsCost->text();
    form.labourCost = m_labourCost->text();
    form.notes = m_notes->toPlainText();
    return form;
}

// Reads the same item data as values(), so the caption and the form's byCrew can't disagree.
void ServiceRecordDialog::showPerformer()
{
    m_contactLabel->setText(m_performer->currentData().toBool()
                                ? pickText(m_language, "Όνομα μέλους πληρώματος", "Crew member name")
                                : pickText(m_language, "Τεχνικός / Συνεργείο", "Technician / Workshop"));
}

} // namespace pelorin
