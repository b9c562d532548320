/*
 * Shows the small form that corrects a manual meter reading and hands back the new hours and day.
 * ask builds the form and awaits it; Save closes the overlay with a MeterReadingChange, Cancel
 * closes it with no value. The day lives in m_day, which the date picker replaces and showDate
 * prints on the button, while the hours stay as typed text until save parses them.
 */
#include "app/maintenance/meter_reading_dialog.h"

#include "app/core/clock.h"
#include "app/core/texts.h"
#include "app/maintenance/engine_header_rules.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

QCoro::Task<std::optional<MeterReadingChange>> MeterReadingDialog::ask(QWidget* over, QString hours, QDate day,
                                                                       QString language)
{
    QCoro::Task<std::optional<MeterReadingChange>> shown = presentForm<MeterReadingChange>(
        over, new MeterReadingDialog(hours, day, language), ModalOptions{});
    co_return co_await std::move(shown);
}

MeterReadingDialog::MeterReadingDialog(const QString& hours, const QDate& day, const QString& language)
    : m_language(language), m_day(day)
{
    setObjectName(QStringLiteral("meterReadingDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    column->addWidget(
        plainLabel(pickText(language, "Επεξεργασία μέτρησης", "Edit reading"), 20, 700, &ColorScheme::onSurface, this));
    column->addWidget(plainLabel(pickText(language, "Ώρες", "Hours"), 13, 600, &ColorScheme::onSurfaceVariant, this));
    m_hours = new QLineEdit(hours, this);
    m_hours->setObjectName(QStringLiteral("readingHoursField"));
    // Only a hint for on-screen keyboards: other text can still be typed or pasted, so save checks
    // it.
    m_hours->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(m_hours);
    m_error = plainLabel(pickText(language, "Μη έγκυρες ώρες", "Invalid hours"), 12, 600, &ColorScheme::error, this);
    m_error->setObjectName(QStringLiteral("readingHoursError"));
    // A hidden label takes no room in the layout until save shows it.
    m_error->hide();
    column->addWidget(m_error);
    m_dateButton = new QPushButton(this);
    m_dateButton->setObjectName(QStringLiteral("readingDayButton"));
    m_dateButton->setProperty("outlined", true);
    // The returned task is not awaited; the coroutine starts at once and runs on from the event
    // loop.
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    showDate();
    column->addWidget(m_dateButton);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("readingCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* saveButton = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    saveButton->setObjectName(QStringLiteral("readingSave"));
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &MeterReadingDialog::save);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    setMinimumWidth(320);
}

void MeterReadingDialog::showDate()
{
    // Day and month are not padded: 5 March 2024 reads 5/3/2024.
    m_dateButton->setText(
        buttonText(QStringLiteral("📅 %1/%2/%3").arg(m_day.day()).arg(m_day.month()).arg(m_day.year())));
}

QCoro::Task<> MeterReadingDialog::pickDate()
{
    // Made before the await, because this dialog can be closed while the picker is open;
    // guard.ok() is asked before any member is touched afterwards.
    ScreenGuard guard(this);
    // The days offered run from 1 January 1900 to the clock's today, so a reading cannot be moved
    // into the future here.
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(m_language, "Ημερομηνία", "Date"), m_day, QDate(1900, 1, 1), Clock::instance().now().date(),
        QStringLiteral("OK"), pickText(m_language, "Ακύρωση", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    // A cancelled picker leaves the earlier day in place.
    if (!picked || !guard.ok())
        co_return;
    m_day = *picked;
    showDate();
}

void MeterReadingDialog::save()
{
    const std::optional<qint64> hours = EngineHeaderRules::hoursInput(m_hours->text());
    // Hours that cannot be read leave the form open with the typed text intact.
    if (!hours) {
        m_error->show();
        return;
    }
    // m_day began as the day passed in, so an untouched date comes back as that same day.
    ModalOverlay::close(this, QVariant::fromValue(MeterReadingChange{*hours, m_day}));
}

} // namespace pelorin
