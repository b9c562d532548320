/*
 * Asks for a planned service's two repeat intervals and hands them back through a coroutine. ask()
 * builds the dialog and waits on presentForm; the constructor fills the fields from the service,
 * and save() reads them back, closing the overlay with a ServiceIntervals value only when both
 * fields pass. Cancelling closes without a value, which the waiting caller sees as an empty
 * optional. The dialog writes nothing to storage itself, so the caller has to store the result.
 */
#include "app/equipment_services/service_interval_dialog.h"

#include "app/core/texts.h"
#include "app/equipment_services/service_recording.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Tests whether a number is present, not its value: 200 gives "200", 0 gives "0", and only a
// missing interval gives an empty field. save() reads an empty field back as a missing interval,
// so opening and saving unchanged keeps it missing.
QString serviceIntervalText(const std::optional<qint64>& interval)
{
    return interval ? QString::number(*interval) : QString();
}

// A field under its label, with a sign before it.
QLineEdit* serviceIntervalField(QVBoxLayout* column, const QString& sign, const QString& label, const QString& name,
                                const QString& text, QWidget* parent)
{
    column->addWidget(plainLabel(label, 13, 600, &ColorScheme::onSurfaceVariant, parent));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(plainLabel(sign, 16, 400, &ColorScheme::onSurfaceVariant, parent));
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    row->addWidget(field, 1);
    column->addLayout(row);
    return field;
}

} // namespace

// The service and language are taken by value so that the coroutine keeps its own copies while the
// dialog is open, even when the caller's objects are gone.
QCoro::Task<std::optional<ServiceIntervals>> ServiceIntervalDialog::ask(QWidget* over, PlannedService service,
                                                                        QString language)
{
    QCoro::Task<std::optional<ServiceIntervals>> shown = presentForm<ServiceIntervals>(
        over, new ServiceIntervalDialog(service, language), ModalOptions{});
    co_return co_await std::move(shown);
}

// Copies the language because save() needs it later for its message; the service is read only
// while the fields are built. The widgets have the dialog as parent, so Qt deletes them with it.
ServiceIntervalDialog::ServiceIntervalDialog(const PlannedService& service, const QString& language)
    : m_language(language)
{
    setObjectName(QStringLiteral("serviceIntervalDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);
    QLabel* title = plainLabel(pickText(language, "ΔΙΑΣΤΗΜΑ: ", "INTERVAL: ")
                                   + ServiceRecording::displayName(service, language),
                               20, 700, &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("serviceIntervalTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    m_hours = serviceIntervalField(column, QStringLiteral("⏱"), pickText(language, "Κάθε X ώρες", "Every X hours"),
                                   QStringLiteral("intervalHoursField"), serviceIntervalText(service.intervalHours),
                                   this);
    column->addSpacing(8);
    m_months = serviceIntervalField(
        column, QStringLiteral("📅"), pickText(language, "Ή κάθε X μήνες", "Or every X months"),
        QStringLiteral("intervalMonthsField"), serviceIntervalText(service.intervalMonths), this);
    m_error = plainLabel(QString(), 13, 600, &ColorScheme::error, this);
    m_error->setObjectName(QStringLiteral("intervalError"));
    // Wrapping lets a long message use the second of the two lines reserved below: with a line
    // spacing of 17 the label is at least 17 * 2 + 4 = 38 pixels high, even while empty.
    m_error->setWordWrap(true);
    // Room for the message from the start: the card keeps the size it opened with.
    m_error->setMinimumHeight(m_error->fontMetrics().lineSpacing() * 2 + 4);
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "ΑΚΥΡΟ", "CANCEL")), this);
    cancel->setObjectName(QStringLiteral("intervalCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* saveButton = new QPushButton(buttonText(pickText(language, "ΑΠΟΘΗΚΕΥΣΗ", "SAVE")), this);
    saveButton->setObjectName(QStringLiteral("intervalSave"));
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &ServiceIntervalDialog::save);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    setMinimumWidth(360);
    m_hours->setFocus();
}

// Checks hours before months and stops at the first bad field, so one message shows at a time.
// Values already read sit in a local and are dropped on that early return.
void ServiceIntervalDialog::save()
{
    ServiceIntervals intervals;
    for (QLineEdit* field : {m_hours, m_months}) {
        const QString text = field->text().trimmed();
        const std::optional<qint64> number = ServiceRecording::wholeNumber(text);
        // Separates a blank field from an unreadable one: blank is a valid answer and passes
        // without a number, while other text must yield one.
        if (!text.isEmpty() && !number) {
            m_error->setText(pickText(
                m_language,
                "⚠️ Γράψε ακέραιο αριθμό (π.χ. 200) ή άφησε το πεδίο κενό",
                "⚠️ Enter a whole number (e.g. 200) or leave the field empty"));
            field->setFocus();
            // With the bad text selected, the next key typed replaces it.
            field->selectAll();
            return;
        }
        (field == m_hours ? intervals.hours : intervals.months) = number;
    }
    // The variant must hold exactly ServiceIntervals, the type ask() gave to presentForm.
    ModalOverlay::close(this, QVariant::fromValue(intervals));
}

} // namespace pelorin
