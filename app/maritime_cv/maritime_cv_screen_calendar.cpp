// The editor's availability calendar in both modes and the calendar step of saving.
#include "app/account/current_user.h"
#include "app/boats/calendar_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/core/timer_source.h"
#include "app/maritime_cv/maritime_cv_booking_editor.h"
#include "app/maritime_cv/maritime_cv_calendar.h"
#include "app/maritime_cv/maritime_cv_screen.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/switch.h"
#include "app/ui/transient_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

// Builds the availability calendar, with its booking editor and Google Calendar switch, for both
// the CV editor and the separate availability page, and carries out the calendar step of a save.
// The widgets work on the screen's m_calendar and m_form, so edits stay in memory until the user
// saves. The calendar step reads the map that was saved, not the form, and m_calendarSynced tells
// it whether Google Calendar still has to be updated after the switch went off. Its result decides
// whether the save's own message appears at once or after the calendar's.
void MaritimeCvScreen::buildCalendarBlock(QBoxLayout* column, const QString& language, bool availabilityPage)
{
    QWidget* parent = column->parentWidget() ? column->parentWidget() : m_list->widget();
    // The availability page already has this title on its section card, so only the editor, where
    // the calendar follows other employment fields, adds a heading.
    if (!availabilityPage) {
        QLabel* heading = plainLabel(pickText(language, "Ημερολόγιο Freelancer", "Freelancer calendar"), 16, 700,
                                     &ColorScheme::onSurface, parent);
        heading->setObjectName(QStringLiteral("cvCalendarHeading"));
        column->addSpacing(6);
        column->addWidget(heading);
    }
    auto* calendar = new MaritimeCvCalendarView(m_calendar, m_form, language, parent);
    column->addWidget(calendar);
    auto* booking = new MaritimeCvBookingEditor(m_calendar, m_form, language, parent);
    column->addWidget(booking);
    // The two widgets share no other signal here: without this one the booking editor would go on
    // showing its earlier state after the days change.
    connect(calendar, &MaritimeCvCalendarView::daysChanged, booking, &MaritimeCvBookingEditor::refresh);

    auto* sync = availabilityPage
        ? new Switch(
            pickText(language, "Συγχρονισμός με Google Calendar", "Sync with Google Calendar"),
            pickText(
                language,
                "Το ημερολόγιο διαθεσιμότητάς σου συγχρονίζεται με το Google Calendar. Εμφανίζονται μόνο οι ημέρες που έχεις "
                "δηλώσει ως «Κλεισμένη».",
                "Your availability calendar syncs with Google Calendar. Only days marked as “Booked” appear there."),
            parent)
        : new Switch(
            pickText(language, "Google Calendar: μόνο κλεισμένες ημέρες", "Google Calendar: booked days only"),
            pickText(
                language,
                "Προαιρετικός συγχρονισμός κατά την αποθήκευση. Οι διαθέσιμες και μη διαθέσιμες ημέρες δεν αποστέλλονται.",
                "Optional sync on save. Available and unavailable days are not sent."),
            parent);
    sync->setObjectName(QStringLiteral("cvCalendarSync"));
    // Set before connecting, so showing the stored value does not run the handler. The handler
    // changes the form only; Google Calendar is reached later, by syncCalendar.
    sync->setChecked(m_form.syncBookedToGoogle);
    connect(sync, &Switch::toggled, this, [this](bool on) { m_form.syncBookedToGoogle = on; });
    column->addWidget(sync);
}

void MaritimeCvScreen::buildAvailabilityPage(QWidget* canvas, const QString& language)
{
    const AppTheme theme = AppTheme::current();
    QVBoxLayout* page = m_list->column();
    page->setSpacing(14);
    QVBoxLayout* calendar = section(canvas, QStringLiteral("cvAvailabilitySection"),
                                    nauticalIcon(NauticalIcon::Calendar, 22, theme.scheme.primary),
                                    pickText(language, "Ημερολόγιο διαθεσιμότητας", "Availability calendar"));
    buildCalendarBlock(calendar, language, true);
    // Same role as the editor's "Save CV": the whole CV map is saved with the days.
    auto* saveButton = new QPushButton(nauticalIcon(NauticalIcon::Save, 20, theme.scheme.onPrimary),
                                       buttonText(pickText(language, "Αποθήκευση διαθεσιμότητας", "Save availability")),
                                       canvas);
    saveButton->setObjectName(QStringLiteral("cvSaveButton"));
    saveButton->setMinimumHeight(48);
    saveButton->setCursor(Qt::PointingHandCursor);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    page->addWidget(saveButton);
    page->addStretch(1);
    m_storageButtons = {saveButton};
}

// True means only that a calendar failure message was shown, so that showSaveMessage can queue
// behind it; success and a skipped sync both give false. The parameters are taken by value because
// the coroutine still needs them after it suspends.
QCoro::Task<bool> MaritimeCvScreen::syncCalendar(JsonValue saved, QString language, QString uid)
{
    const JsonValue switchedOn = saved.value(QStringLiteral("syncBookedToGoogle"));
    // A missing or non-boolean value counts as off. Off after an earlier sync still goes on, with
    // toCalendar false, so that the service learns of the change.
    const bool toCalendar = switchedOn.isBool() && switchedOn.toBool();
    // Off and never on since loading: the calendar is left alone.
    if (!toCalendar && !m_calendarSynced)
        co_return false;
    // Nobody signed in, or another account since the save began: its calendar is not this CV's.
    if (uid.isEmpty() || CurrentUser::instance().uid() != uid)
        co_return false;
    ScreenGuard guard(this);
    bool failed = false;
    try {
        QCoro::Task<> syncing = CalendarService::instance().syncMaritimeAvailability(
            maritimeCvCalendarDetails(saved.value(QStringLiteral("bookingDetails"))),
            maritimeCvCalendarDays(saved.value(QStringLiteral("dates"))), toCalendar, language, uid);
        co_await std::move(syncing);
        // The screen may have gone during the wait, so its member is touched only while the guard
        // holds. A failure leaves the flag as it was: a switch-off that failed is therefore tried
        // again by the next save.
        if (guard.ok())
            m_calendarSynced = toCalendar;
    } catch (const std::exception& error) {
        // The CV is stored already; the next save tries the calendar again.
        debugLine(QStringLiteral("Maritime CV calendar sync failed: ") + errorText(error));
        failed = true;
    }
    if (!failed || !guard.ok())
        co_return false;
    TransientBar::show(
        this,
        pickText(language,
                 "Το βιογραφικό αποθηκεύτηκε, αλλά ο συγχρονισμός Google Calendar απέτυχε. Ελέγξτε την άδεια Calendar.",
                 "CV saved, but Google Calendar sync failed. Check Calendar permission."));
    co_return true;
}

void MaritimeCvScreen::showSaveMessage(const QString& message, bool afterCalendarMessage)
{
    // A later save's message is not followed by an earlier one's.
    m_followingMessage.reset();
    // With no calendar message before it, the message needs no delay.
    if (!afterCalendarMessage) {
        TransientBar::show(this, message);
        return;
    }
    // The bar shows one message at a time: the save's own follows the calendar's.
    m_followingMessage = TimerSource::instance().singleShot(TransientBar::kShowFor,
                                                            [this, message] { TransientBar::show(this, message); });
}

} // namespace pelorin
