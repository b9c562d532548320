/*
 * Lets the user enter or edit one log entry: its time, place, GPS position and wind force. The
 * controls write into m_values as they change, while the time is kept apart in m_time, in local
 * time, and becomes UTC only on saving. Picking a time and locating both finish later, and both
 * end in showState, which brings the buttons and the position line in step with the fields.
 * Closing with a value hands the entry back through ask; Cancel closes without one.
 */
#include "app/charters/charter_log_entry_dialog.h"

#include "app/charters/charter_log_icons.h"
#include "app/core/clock.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_icons.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/scroll_column.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kCharterLogEntryWidth = 440;

} // namespace

// The texts and the stored entry are taken by value because a coroutine's references could dangle
// once it is suspended; the copies live as long as the coroutine does.
QCoro::Task<std::optional<CharterLogValues>> CharterLogEntryDialog::ask(QWidget* over, QString language, QString kind,
                                                                        std::optional<CharterLogEntry> stored)
{
    auto* dialog = new CharterLogEntryDialog(language, kind, stored);
    ModalOptions options;
    options.maxWidth = kCharterLogEntryWidth;
    options.maxHeightShare = 0.85;
    QCoro::Task<std::optional<CharterLogValues>> shown = presentForm<CharterLogValues>(over, dialog, options);
    co_return co_await std::move(shown);
}

CharterLogEntryDialog::CharterLogEntryDialog(const QString& language, const QString& kind,
                                             const std::optional<CharterLogEntry>& stored)
    : m_language(language)
{
    setObjectName(QStringLiteral("charterLogEntryDialog"));
    // The whole stored set of values is copied, so whatever this dialog has no control for returns
    // unchanged on saving. The stored time is turned to local for display and picking.
    if (stored) {
        m_values = stored->values;
        m_time = stored->values.recordedAt.toLocalTime();
        // A position needs both coordinates; with just one of them no line is shown.
        if (m_values.latitude && m_values.longitude)
            m_positionLine = CharterLogRules::positionLine(*m_values.latitude, *m_values.longitude, -1);
    } else {
        m_time = Clock::instance().now();
    }
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* title = plainLabel(CharterLogRules::label(kind, language), 20, 600, &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("charterLogEntryTitle"));
    layout->addWidget(title);

    auto* scroll = new ScrollColumn(QStringLiteral("charterLogEntryScroll"), 10, this);
    QWidget* canvas = scroll->canvas();
    m_timeButton = new QPushButton(financeSignIcon(FinanceSign::Calendar, 18, theme.scheme.primary), QString(), canvas);
    m_timeButton->setObjectName(QStringLiteral("charterLogEntryTime"));
    m_timeButton->setProperty("outlined", true);
    m_timeButton->setCursor(Qt::PointingHandCursor);
    // The returned task is dropped here, so nothing waits for pickTime; it carries on by itself
    // when a picker closes.
    connect(m_timeButton, &QPushButton::clicked, this, [this] { pickTime(); });
    scroll->column()->addWidget(m_timeButton, 0, Qt::AlignLeft);

    QLabel* placeLabel = plainLabel(pickText(language, "Τόπος", "Place"), 12, 500, &ColorScheme::onSurfaceVariant,
                                    canvas);
    scroll->column()->addWidget(placeLabel);
    m_place = new QLineEdit(m_values.place, canvas);
    m_place->setObjectName(QStringLiteral("charterLogEntryPlace"));
    m_place->setAccessibleName(placeLabel->text());
    placeLabel->setBuddy(m_place);
    // Connected after the stored place is set, so that text stays as stored until the user edits
    // it. Spaces are trimmed from the value only, not from what stands in the field, which lets
    // the user type a space between two words.
    connect(m_place, &QLineEdit::textChanged, this, [this](const QString& text) { m_values.place = text.trimmed(); });
    scroll->column()->addWidget(m_place);

    m_gps = new QPushButton(charterLogIcon(CharterLogSign::Location, 18, theme.scheme.primary), QString(), canvas);
    m_gps->setObjectName(QStringLiteral("charterLogEntryGps"));
    m_gps->setProperty("outlined", true);
    m_gps->setCursor(Qt::PointingHandCursor);
    connect(m_gps, &QPushButton::clicked, this, &CharterLogEntryDialog::locate);
    scroll->column()->addWidget(m_gps, 0, Qt::AlignLeft);
    m_position = plainLabel(QString(), 13, 400, &ColorScheme::onSurfaceVariant, canvas);
    m_position->setObjectName(QStringLiteral("charterLogEntryPosition"));
    m_position->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scroll->column()->addWidget(m_position);

    QLabel* windLabel = plainLabel(pickText(language, "Άνεμος (μποφόρ)", "Wind (Beaufort)"), 12, 500,
                                   &ColorScheme::onSurfaceVariant, canvas);
    scroll->column()->addWidget(windLabel);
    m_beaufort = new QComboBox(canvas);
    m_beaufort->setObjectName(QStringLiteral("charterLogEntryBeaufort"));
    m_beaufort->setAccessibleName(windLabel->text());
    windLabel->setBuddy(m_beaufort);
    // The invalid QVariant stands for no wind recorded and keeps that apart from force 0, which is
    // a real reading.
    m_beaufort->addItem(pickText(language, "Χωρίς καταγραφή", "Not recorded"), QVariant());
    for (int force = 0; force <= CharterLogRules::kHighestBeaufort; ++force)
        m_beaufort->addItem(QString::number(force), force);
    // Searched by data because the first item shifts the rows: force 0 is at index 1 and force 4
    // at index 5.
    m_beaufort->setCurrentIndex(m_values.beaufort ? m_beaufort->findData(*m_values.beaufort) : 0);
    // The activated signal comes only from the user's choice, so setting the index in code does
    // not write back into m_values.
    connect(m_beaufort, &QComboBox::activated, this, [this](int index) {
        const QVariant force = m_beaufort->itemData(index);
        m_values.beaufort = force.isValid() ? std::optional<int>(force.toInt()) : std::nullopt;
    });
    scroll->column()->addWidget(m_beaufort);
    scroll->column()->addStretch(1);
    // The scroll area takes all the spare height, so in a low window the fields scroll while
    // Cancel and Save stay in view.
    layout->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Άκυρο", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("charterLogEntryCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    actions->addWidget(cancel);
    m_save = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    m_save->setObjectName(QStringLiteral("charterLogEntrySave"));
    connect(m_save, &QPushButton::clicked, this, &CharterLogEntryDialog::save);
    actions->addWidget(m_save);
    layout->addLayout(actions);
    // Has to come last: it touches the time, GPS, save and position widgets, and the first two
    // have no text until it runs.
    showState();
}

// Asks for at least the width that ask sets as the maximum, so the dialog does not shrink to its
// narrow contents.
QSize CharterLogEntryDialog::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(kCharterLogEntryWidth, 0));
}

// The coordinates belong to the moment they were recorded for, so a new time clears them and their
// line, even if the same time was picked again. Place and wind stay.
void CharterLogEntryDialog::setTime(const QDateTime& local)
{
    m_time = local;
    m_values.latitude.reset();
    m_values.longitude.reset();
    m_positionLine.reset();
    showState();
}

// Asks for the date, then the time, and changes nothing until both are given. Cancelling the
// second picker therefore also discards the date just picked.
QCoro::Task<> CharterLogEntryDialog::pickTime()
{
    // Made before the first wait, because the dialog can be closed while a picker is open; after
    // each wait it tells whether members may still be used.
    ScreenGuard guard(this);
    const QString cancel = pickText(m_language, "Άκυρο", "Cancel");
    QCoro::Task<std::optional<QDate>> pickingDate = Dialogs::pickDate(this, pickText(m_language, "Ημερομηνία", "Date"),
                                                                      m_time.date(), QDate(2000, 1, 1),
                                                                      QDate(2100, 1, 1), QStringLiteral("OK"), cancel);
    const std::optional<QDate> date = co_await std::move(pickingDate);
    if (!date || !guard.ok())
        co_return;
    // Opens at the entry's hour and minute with the seconds left out, and the result is built the
    // same way, so a picked time falls on a full minute.
    QCoro::Task<std::optional<QTime>> pickingTime = Dialogs::pickTime(
        this, pickText(m_language, "Ώρα", "Time"), QTime(m_time.time().hour(), m_time.time().minute()),
        QStringLiteral("OK"), cancel);
    const std::optional<QTime> time = co_await std::move(pickingTime);
    if (!time || !guard.ok())
        co_return;
    setTime(QDateTime(*date, QTime(time->hour(), time->minute())));
}

// Starts one search at a time; a further call while one is running returns at once.
void CharterLogEntryDialog::locate()
{
    if (m_locating)
        return;
    // Set before the search starts, because placeFix clears it. Set afterwards, it would stay true
    // for good if the answer came back at once.
    m_locating = true;
    m_positionLine.reset();
    showState();
    CharterLogGps::locate(this, [this](std::optional<CharterLogFix> fix) { placeFix(fix); });
}

// Ends the search in both outcomes. Clearing the flag first matters, since showState keeps Save
// and the GPS button disabled for as long as it is set.
void CharterLogEntryDialog::placeFix(std::optional<CharterLogFix> fix)
{
    m_locating = false;
    if (fix) {
        m_values.latitude = fix->latitude;
        m_values.longitude = fix->longitude;
        m_positionLine = CharterLogRules::positionLine(fix->latitude, fix->longitude, 5);
    } else {
        // The failure text uses the position line too, so it is gone again at the next search or
        // time change.
        m_positionLine = pickText(m_language, "Το GPS δεν είναι διαθέσιμο. Γράψε τον τόπο.",
                                  "GPS unavailable. Enter the place.");
    }
    showState();
}

// The one place that derives the widgets from m_time, m_locating and m_positionLine; code that
// changes any of these must call it afterwards.
void CharterLogEntryDialog::showState()
{
    m_timeButton->setText(buttonText(QLatin1Char(' ') + CharterLogRules::timeText(m_time)));
    m_gps->setText(buttonText(QLatin1Char(' ')
                              + (m_locating ? pickText(m_language, "Εντοπισμός…", "Locating…")
                                            : pickText(m_language, "Τρέχουσα θέση GPS", "Current GPS location"))));
    m_gps->setEnabled(!m_locating);
    // Saving waits for the search to end, so an entry cannot be stored just before its position
    // arrives.
    m_save->setEnabled(!m_locating);
    m_position->setText(m_positionLine.value_or(QString()));
    m_position->setVisible(m_positionLine.has_value());
}

// Repeats the locating test so that the rule holds even when the call does not come from the
// button.
void CharterLogEntryDialog::save()
{
    if (m_locating)
        return;
    CharterLogValues values = m_values;
    // Reverses the local conversion of the constructor. Until here the recordedAt inside m_values
    // still holds the old time, so m_time is the one to trust.
    values.recordedAt = m_time.toUTC();
    // The value must be a CharterLogValues exactly, the type that ask names to presentForm.
    ModalOverlay::close(this, QVariant::fromValue(values));
}

} // namespace pelorin
