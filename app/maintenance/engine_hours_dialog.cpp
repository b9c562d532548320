/*
 * Asks for a meter reading in a modal form and hands back the hours together with the moment they
 * were recorded. ask() builds the form and waits for it to close. Meanwhile pickDate() may replace
 * m_recordedAt, and showDate() repeats it on the date button. save() parses the typed hours and
 * closes with an EngineReading, or leaves the form open with a message.
 */
#include "app/maintenance/engine_hours_dialog.h"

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

QCoro::Task<std::optional<EngineReading>> EngineHoursDialog::ask(QWidget* over, qint64 currentHours, QString language)
{
    // The task is named and then moved into the await, in line with the GCC 12 note in the engine
    // hours operations.
    QCoro::Task<std::optional<EngineReading>> shown = presentForm<EngineReading>(
        over, new EngineHoursDialog(currentHours, language), ModalOptions{});
    co_return co_await std::move(shown);
}

EngineHoursDialog::EngineHoursDialog(qint64 currentHours, const QString& language)
    : m_language(language), m_recordedAt(Clock::instance().now())
{
    setObjectName(QStringLiteral("engineHoursDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    column->addWidget(plainLabel(pickText(language, "Ενημέρωση Ωρών Μηχανής", "Update Engine Hours"), 20, 700,
                                 &ColorScheme::onSurface, this));
    QLabel* hint = plainLabel(pickText(language, "Εισάγετε τις τρέχουσες ώρες από το ωρόμετρο του ταμπλό:",
                                       "Enter current hours from dashboard gauge:"),
                              13, 400, &ColorScheme::onSurfaceVariant, this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addWidget(plainLabel(pickText(language, "⏱ Τρέχουσες Ώρες", "⏱ Current Hours"), 13, 600,
                                 &ColorScheme::onSurfaceVariant, this));
    auto* fieldRow = new QHBoxLayout;
    // With 0 the field starts empty, because EngineHeader also reports 0 while loading or without
    // a row, and that is no reading to suggest.
    m_hours = new QLineEdit(currentHours > 0 ? QString::number(currentHours) : QString(), this);
    m_hours->setObjectName(QStringLiteral("engineHoursInput"));
    m_hours->setInputMethodHints(Qt::ImhDigitsOnly);
    fieldRow->addWidget(m_hours, 1);
    fieldRow->addWidget(plainLabel(QStringLiteral("hrs"), 13, 400, &ColorScheme::onSurfaceVariant, this));
    column->addLayout(fieldRow);
    m_dateButton = new QPushButton(this);
    m_dateButton->setObjectName(QStringLiteral("readingDateButton"));
    m_dateButton->setProperty("outlined", true);
    // The lambda drops the returned task; the coroutine runs on by itself until the date picker
    // closes.
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    // Needs m_dateButton, so it comes after the button is made.
    showDate();
    column->addWidget(m_dateButton);
    m_error = plainLabel(QString(), 13, 600, &ColorScheme::error, this);
    m_error->setObjectName(QStringLiteral("engineHoursError"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "ΑΚΥΡΟ", "CANCEL")), this);
    cancel->setObjectName(QStringLiteral("engineHoursCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* saveButton = new QPushButton(buttonText(pickText(language, "ΑΠΟΘΗΚΕΥΣΗ", "SAVE")), this);
    saveButton->setObjectName(QStringLiteral("engineHoursSave"));
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &EngineHoursDialog::save);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    setMinimumWidth(360);
    m_hours->setFocus();
}

void EngineHoursDialog::showDate()
{
    const QDate date = m_recordedAt.date();
    // The arg() calls bind to the last literal only, so the translated text is never searched for
    // place markers. 5 March 2024 reads ": 5/3/2024", without leading zeros.
    m_dateButton->setText(
        buttonText(QStringLiteral("📅 ") + pickText(m_language, "Ημερομηνία καταγραφής", "Reading date")
                   + QStringLiteral(": %1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year())));
}

QCoro::Task<> EngineHoursDialog::pickDate()
{
    // Made before the wait, since the form may be gone by the time the picker answers.
    ScreenGuard guard(this);
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(m_language, "Ημερομηνία καταγραφής", "Reading date"), m_recordedAt.date(), QDate(1900, 1, 1),
        Clock::instance().now().date(), QStringLiteral("OK"), pickText(m_language, "ΑΚΥΡΟ", "CANCEL"));
    const std::optional<QDate> picked = co_await std::move(picking);
    // Covers both a cancelled picker and a form that no longer exists; members may be touched only
    // after this check.
    if (!picked || !guard.ok())
        co_return;
    // A picked day replaces the time of day as well: choosing today gives today's midnight, not
    // the present moment.
    m_recordedAt = picked->startOfDay();
    showDate();
}

void EngineHoursDialog::save()
{
    // Checked before closing, so that a mistyped reading can be corrected in place.
    const std::optional<qint64> hours = EngineHeaderRules::hoursInput(m_hours->text());
    if (!hours) {
        m_error->setText(pickText(m_language,
                                  "⚠️ Γράψε ακέραιες ώρες, 0 ή περισσότερες",
                                  "⚠️ Enter whole hours, 0 or more"));
        m_error->show();
        m_hours->setFocus();
        return;
    }
    // The value travels as a QVariant, which is why EngineReading is declared as a metatype in the
    // header. The cancel button closes without a value.
    ModalOverlay::close(this, QVariant::fromValue(EngineReading{*hours, m_recordedAt}));
}

} // namespace pelorin
