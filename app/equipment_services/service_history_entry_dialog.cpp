/*
 * Puts one history entry into editable fields and gives back the edited texts. ask builds the
 * form, presents it and waits for its result; save gathers the fields, has the entry check its
 * numbers and closes the form with the entry as that result. The texts are returned as typed, and
 * turning them into stored values is left to ServiceHistoryEntry::visit. The entry holds no row
 * id, so the caller must remember which history row is being corrected.
 */
#include "app/equipment_services/service_history_entry_dialog.h"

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

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The label is added just before its field, so the order of the calls in the constructor is the
// order on screen.
QLineEdit* historyEntryField(QVBoxLayout* column, const QString& label, const QString& name, const QString& text,
                             Qt::InputMethodHints hints, QWidget* parent)
{
    column->addWidget(plainLabel(label, 13, 600, &ColorScheme::onSurfaceVariant, parent));
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setInputMethodHints(hints);
    column->addWidget(field);
    return field;
}

} // namespace

// The parameters are taken by value because a coroutine can outlive the caller's temporaries while
// it is suspended; references could dangle before the form closes.
QCoro::Task<std::optional<ServiceHistoryEntry>> ServiceHistoryEntryDialog::ask(QWidget* over, ServiceHistoryEntry entry,
                                                                               QString serviceName, QString language)
{
    QCoro::Task<std::optional<ServiceHistoryEntry>> shown = presentForm<ServiceHistoryEntry>(
        over, new ServiceHistoryEntryDialog(entry, serviceName, language), 480);
    co_return co_await std::move(shown);
}

ServiceHistoryEntryDialog::ServiceHistoryEntryDialog(const ServiceHistoryEntry& entry, const QString& serviceName,
                                                     const QString& language)
    : m_language(language)
{
    setObjectName(QStringLiteral("serviceHistoryEntryDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(10);
    QLabel* title = plainLabel(pickText(language, "ΕΠΕΞΕΡΓΑΣΙΑ: ", "EDIT: ") + serviceName, 18, 700,
                               &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("historyEntryTitle"));
    title->setWordWrap(true);
    outer->addWidget(title);

    auto* scroll = new ScrollColumn(QStringLiteral("historyEntryFields"), 6, this);
    QWidget* canvas = scroll->canvas();
    QVBoxLayout* column = scroll->column();
    // The button holds a real QDate and the function only shapes its caption, so save reads the
    // date back without parsing any displayed text.
    m_dateButton = new DateButton(
        entry.date, language, [](const QDate& date) { return EquipmentLabels::formatDate(date.toString(Qt::ISODate)); },
        canvas);
    m_dateButton->setObjectName(QStringLiteral("historyEntryDate"));
    column->addWidget(m_dateButton);
    // The input hints merely suggest a keyboard. They do not stop pasted or typed letters, which
    // is why save still checks the numbers.
    m_hours = historyEntryField(column, pickText(language, "Ώρες", "Hours"), QStringLiteral("historyEntryHours"),
                                entry.hours, Qt::ImhDigitsOnly, canvas);
    m_company = historyEntryField(column, pickText(language, "Ποιος το έκανε", "Who did it"),
                                  QStringLiteral("historyEntryCompany"), entry.companyName, Qt::ImhNone, canvas);
    m_phone = historyEntryField(column, pickText(language, "Τηλέφωνο", "Phone"), QStringLiteral("historyEntryPhone"),
                                entry.phone, Qt::ImhDialableCharactersOnly, canvas);
    m_email = historyEntryField(column, QStringLiteral("Email"), QStringLiteral("historyEntryEmail"), entry.email,
                                Qt::ImhEmailCharactersOnly, canvas);
    m_cost = historyEntryField(column, pickText(language, "Κόστος (€)", "Cost (€)"), QStringLiteral("historyEntryCost"),
                               entry.cost, Qt::ImhFormattedNumbersOnly, canvas);
    column->addWidget(
        plainLabel(pickText(language, "Σημειώσεις", "Notes"), 13, 600, &ColorScheme::onSurfaceVariant, canvas));
    m_notes = new QPlainTextEdit(entry.notes, canvas);
    m_notes->setObjectName(QStringLiteral("historyEntryNotes"));
    // Room for three lines of the current font plus 16 pixels for frame and margins: a line
    // spacing of 20 gives 76. Longer notes scroll inside the field.
    m_notes->setFixedHeight(QFontMetrics(m_notes->font()).lineSpacing() * 3 + 16);
    column->addWidget(m_notes);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "ΑΚΥΡΟ", "CANCEL")), this);
    cancel->setObjectName(QStringLiteral("historyEntryCancel"));
    cancel->setFlat(true);
    // Closing without a value is what makes ask return nothing, in contrast to the close in save.
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* saveButton = new QPushButton(buttonText(pickText(language, "ΑΠΟΘΗΚΕΥΣΗ", "SAVE")), this);
    saveButton->setObjectName(QStringLiteral("historyEntrySave"));
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &ServiceHistoryEntryDialog::save);
    buttons->addWidget(saveButton);
    outer->addLayout(buttons);
    setMinimumWidth(360);
}

// Runs on the save button. It builds a fresh entry from the widgets, so the one passed to the
// constructor is never altered.
void ServiceHistoryEntryDialog::save()
{
    ServiceHistoryEntry entry;
    entry.date = m_dateButton->date();
    entry.hours = m_hours->text();
    entry.companyName = m_company->text();
    entry.phone = m_phone->text();
    entry.email = m_email->text();
    entry.cost = m_cost->text();
    entry.notes = m_notes->toPlainText();
    // The keys must be the ones problems uses, as they tie a message to its field. When a number
    // does not read, the form stays open with the typed texts in place.
    if (!showFieldProblems(entry.problems(m_language),
                           {{QStringLiteral("hours"), m_hours}, {QStringLiteral("cost"), m_cost}}))
        return;
    // The variant must hold a ServiceHistoryEntry, the type that ask names for presentForm.
    // QVariant can carry it because the header declares it as a metatype.
    ModalOverlay::close(this, QVariant::fromValue(entry));
}

} // namespace pelorin
