/*
 * Draws the notification settings as rows of switches, notes and test buttons, and hands the
 * user's changes to the services. What is shown lives in member flags; rebuild() discards the rows
 * and draws them again from those flags, so a method sets its flags first and calls it afterwards.
 * load() fills them, at construction and again from the retry button. The switch handlers that
 * wait for a service disable switches, redraw, wait, and ask a ScreenGuard before they record the
 * result and redraw once more.
 */
#include "app/dashboard/notification_settings_body.h"

#include "app/account/current_user.h"
#include "app/boats/expiry_notification_service.h"
#include "app/boats/local_notifications.h"
#include "app/community/marine_community_service.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/community/job_notification_sound.h"
#include "app/dashboard/marivo_reception_card.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/switch.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Wanted for what the fetch records, not for its list, which is thrown away. toggleJobSound() does
// not await it, so a failure has to end here.
QCoro::Task<> settingsPrimeJobSound()
{
    try {
        co_await MarineCommunityService::instance().notifications();
    } catch (const std::exception&) {
        // Only the seen jobs were to be recorded; the next fetch does it.
    }
}

} // namespace

NotificationSettingsBody::NotificationSettingsBody(const QString& language, QWidget* parent)
    : QWidget(parent), m_language(language)
{
    setObjectName(QStringLiteral("notificationSettingsBody"));
    auto* layout = new QVBoxLayout(this);
    // The screen's centred list gives the margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Decided once, at construction. The card lies outside m_rows, so rebuild() neither adds nor
    // removes it.
    if (CurrentUser::instance().isSignedIn()) {
        m_reception = new MarivoReceptionCard(language, this);
        layout->addWidget(m_reception);
    }
    // The rows get a container of their own, so rebuild() can empty it without touching the
    // reception card.
    m_rows = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(10);
    layout->addWidget(m_rows);
    // The rows are drawn with fixed colours from the theme, so a theme change needs them drawn
    // again.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &NotificationSettingsBody::rebuild);
    // Needs m_rowsLayout, which it empties and fills, so it cannot run any earlier in the
    // constructor.
    rebuild();
    load();
}

void NotificationSettingsBody::message(const QString& text)
{
    TransientBar::show(this, text);
}

QCoro::Task<> NotificationSettingsBody::load()
{
    ScreenGuard guard(this);
    // While this is set, rebuild() draws the switches disabled, so the user cannot change a value
    // that is still being read.
    m_loading = true;
    m_loadError.reset();
    rebuild();
    const QString uid = CurrentUser::instance().uid();
    // The sound setting is stored per user, so without a uid it counts as off and the store is not
    // asked.
    const bool sound = !uid.isEmpty() && JobNotificationSound::instance().isEnabled(uid);
    bool remindersAvailable = true;
    std::optional<QString> failure;
    try {
        // The reminder switches mean nothing until the notification service answers.
        co_await ExpiryNotificationService::instance().initialize();
    } catch (const std::exception& error) {
        // A desktop that cannot show notifications leaves the other switches usable; start-up
        // wrote the reason on the terminal already.
        if (LocalNotifications::isUnavailable(error))
            remindersAvailable = false;
        else
            failure = errorText(error, m_language);
    }
    // The values read so far sit in local variables; they reach the members only past this check.
    if (!guard.ok())
        co_return;
    // m_loading stays true on this path: the error and its retry button appear above switches that
    // remain disabled until a later load succeeds.
    if (failure) {
        m_loadError = failure;
        rebuild();
        co_return;
    }
    m_remindersAvailable = remindersAvailable;
    m_soundOn = sound;
    // When notifications are unavailable the switch shows off, whatever is stored. The calendar
    // setting below is read regardless, since it does not depend on them.
    m_remindersOn = remindersAvailable && ExpiryNotificationService::instance().isEnabled();
    m_calendarOn = ExpiryNotificationService::instance().isCalendarEnabled();
    m_loading = false;
    rebuild();
}

QCoro::Task<> NotificationSettingsBody::toggleReminders(bool wanted)
{
    ScreenGuard guard(this);
    // Disables the other switches too, so no second change can be started from them while this one
    // is running.
    m_loading = true;
    rebuild();
    auto& reminders = ExpiryNotificationService::instance();
    try {
        if (wanted) {
            co_await reminders.enable();
            // Enabling comes first and planning second, so a failure here can leave reminders
            // enabled without a finished plan. The count stays local until the guard has been
            // asked.
            const int scheduled = co_await reminders.reschedule(m_language);
            if (!guard.ok())
                co_return;
            m_remindersOn = true;
            m_scheduled = scheduled;
        } else {
            co_await reminders.disable();
            if (!guard.ok())
                co_return;
            m_remindersOn = false;
            // Zero is a value, unlike an empty optional, so the row of scheduled reminders stays
            // visible and shows 0.
            m_scheduled = 0;
        }
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        // Enabling may have been stored before the re-plan failed: show what is stored.
        m_remindersOn = reminders.isEnabled();
        message(errorText(error, m_language));
    }
    // Reached after success and after a reported failure alike, so the switches become usable
    // again in both cases.
    m_loading = false;
    rebuild();
}

QCoro::Task<> NotificationSettingsBody::toggleJobSound(bool wanted)
{
    // Kept for the whole save: the setting is written for this user, and the comparison after the
    // wait needs the same value.
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty())
        co_return;
    ScreenGuard guard(this);
    // A flag of its own, so saving the sound setting disables the sound switch and leaves the
    // others usable.
    m_soundSaving = true;
    rebuild();
    try {
        co_await JobNotificationSound::instance().setEnabled(uid, wanted);
        if (!guard.screenAlive())
            co_return;
        // Another account may have signed in during the save. The stored value then belongs to the
        // earlier user and must not be shown for the new one.
        if (CurrentUser::instance().uid() == uid) {
            m_soundOn = wanted;
            if (wanted)
                settingsPrimeJobSound();
        }
    } catch (const std::exception&) {
        if (!guard.screenAlive())
            co_return;
        message(pickText(m_language, "Δεν αποθηκεύτηκε η ρύθμιση ήχου.", "Could not save the sound setting."));
    }
    // After a failed save m_soundOn still has its old value, so this redraw puts the switch back
    // to where it was before the click.
    m_soundSaving = false;
    rebuild();
}

QCoro::Task<> NotificationSettingsBody::showTest()
{
    ScreenGuard guard(this);
    try {
        co_await ExpiryNotificationService::instance().showTest(m_language);
    } catch (const std::exception& error) {
        // Success needs no message, since the test notification speaks for itself; a failure is
        // reported only while the guard still agrees.
        if (guard.ok())
            message(errorText(error, m_language));
    }
}

QCoro::Task<> NotificationSettingsBody::scheduleTest()
{
    ScreenGuard guard(this);
    try {
        co_await ExpiryNotificationService::instance().scheduleTest(m_language);
        // Unlike the immediate test, nothing is to be seen for about two minutes, so the user is
        // told that the request was accepted.
        if (guard.ok())
            message(pickText(m_language, "Η δοκιμή προγραμματίστηκε για περίπου 2 λεπτά από τώρα.",
                             "Test scheduled for approximately 2 minutes from now."));
    } catch (const std::exception& error) {
        if (guard.ok())
            message(errorText(error, m_language));
    }
}

void NotificationSettingsBody::setCalendarSync(bool enabled)
{
    ExpiryNotificationService::instance().setCalendarEnabled(enabled);
    // The value is read back from the service instead of being taken from the argument, so the
    // switch shows what the service now holds.
    m_calendarOn = ExpiryNotificationService::instance().isCalendarEnabled();
    rebuild();
}

void NotificationSettingsBody::rebuild()
{
    // Deleting a layout item does not delete its widget, so the two are disposed of separately.
    // The widget goes through deleteLater() because this method can run inside the click of a
    // switch or button that is itself being removed. Rows must be added as widgets: the widgets of
    // a layout added directly would be left behind.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const AppTheme theme = AppTheme::current();
    const bool signedIn = CurrentUser::instance().isSignedIn();
    // Appends one row and returns its switch, so that the caller can connect the handler.
    auto addSwitch = [&](const QString& objectName, NauticalIcon icon, const QString& title, const QString& subtitle,
                         bool value, bool enabled) {
        auto* line = new QWidget(m_rows);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(4, 4, 4, 4);
        row->setSpacing(12);
        auto* sign = new QLabel(line);
        sign->setPixmap(nauticalPixmap(icon, 24, theme.scheme.primary, devicePixelRatioF()));
        row->addWidget(sign, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(plainLabel(title, 15, 600, theme.scheme.onSurface, line));
        texts->addWidget(plainLabel(subtitle, 13, 400, theme.scheme.onSurfaceVariant, line));
        // The texts take all the spare width, which pushes the switch to the right edge of the
        // row.
        row->addLayout(texts, 1);
        auto* toggle = new Switch(QString(), line);
        toggle->setObjectName(objectName);
        // Set before the caller connects the handler, so drawing the current value cannot trigger
        // a save.
        toggle->setChecked(value);
        toggle->setEnabled(enabled);
        row->addWidget(toggle, 0, Qt::AlignVCenter);
        m_rowsLayout->addWidget(line);
        return toggle;
    };

    if (m_loadError) {
        QLabel* error = plainLabel(*m_loadError, 14, 500, theme.scheme.error, m_rows);
        error->setObjectName(QStringLiteral("settingsLoadError"));
        m_rowsLayout->addWidget(error);
        auto* retry = new QPushButton(buttonText(pickText(m_language, "Δοκίμασε ξανά", "Try again")), m_rows);
        retry->setObjectName(QStringLiteral("settingsRetryButton"));
        retry->setProperty("outlined", true);
        // Drops the task; load() runs on by itself, clears the error and redraws, which removes
        // this button.
        connect(retry, &QPushButton::clicked, this, [this] { load(); });
        m_rowsLayout->addWidget(retry, 0, Qt::AlignLeft);
    }

    // The setting belongs to a user, so the row is left out when nobody is signed in.
    if (signedIn) {
        Switch* sound = addSwitch(QStringLiteral("jobSoundSwitch"), NauticalIcon::NotificationsActive,
                                  pickText(m_language, "Ήχος για νέες θέσεις εργασίας", "Sound for new job listings"),
                                  pickText(m_language, "Όσο η εφαρμογή είναι ανοιχτή.", "While the app is open."),
                                  m_soundOn, !m_loading && !m_soundSaving);
        connect(sound, &Switch::clicked, this, [this](bool checked) { toggleJobSound(checked); });
    }
    // Shown even when notifications are unavailable, but disabled, with the reason in the note
    // below it.
    Switch* reminders = addSwitch(
        QStringLiteral("expiryRemindersSwitch"), NauticalIcon::Description,
        pickText(m_language, "Ειδοποιήσεις σε αυτόν τον υπολογιστή", "Notifications on this computer"),
        pickText(m_language, "Για έγγραφα και φάρμακα με ημερομηνία λήξης.",
                 "For documents and medicines with an expiry date."),
        m_remindersOn, !m_loading && m_remindersAvailable);
    connect(reminders, &Switch::clicked, this, [this](bool checked) { toggleReminders(checked); });
    if (!m_remindersAvailable) {
        auto* why = new QWidget(m_rows);
        auto* column = new QVBoxLayout(why);
        // The left margin of 40 lines the note up with the switch texts above: 4 for the row's
        // margin, 24 for the sign and 12 for the spacing.
        column->setContentsMargins(40, 0, 4, 0);
        QLabel* text = plainLabel(
            pickText(m_language,
                     "Οι υπενθυμίσεις σε αυτόν τον υπολογιστή χρειάζονται δίαυλο συνεδρίας D-Bus με υπηρεσία "
                     "ειδοποιήσεων. Αυτή η συνεδρία δεν έχει (όπως σε Xvfb ή μέσω SSH), οπότε είναι ανενεργές.",
                     "Reminders on this computer need a D-Bus session bus with a notification service. This "
                     "session has none (as under Xvfb or over SSH), so they are off."),
            13, 400, theme.scheme.onSurfaceVariant, why);
        text->setObjectName(QStringLiteral("remindersUnavailable"));
        column->addWidget(text);
        m_rowsLayout->addWidget(why);
    }

    auto addInfo = [&](const QString& objectName, const QString& title, const QString& value) {
        auto* info = new QWidget(m_rows);
        auto* column = new QVBoxLayout(info);
        column->setContentsMargins(40, 0, 4, 0);
        column->setSpacing(2);
        column->addWidget(plainLabel(title, 14, 600, theme.scheme.onSurface, info));
        QLabel* shown = plainLabel(value, 13, 400, theme.scheme.onSurfaceVariant, info);
        shown->setObjectName(objectName);
        column->addWidget(shown);
        m_rowsLayout->addWidget(info);
    };
    // The days and the hour are fixed text, not values read from the service, so a change to the
    // plan has to be repeated here in both languages.
    addInfo(QStringLiteral("reminderDays"), pickText(m_language, "Πότε ειδοποιεί", "Reminder days"),
            pickText(m_language, "60, 30, 7 και 1 ημέρα πριν από τη λήξη, περίπου στις 09:00.",
                     "60, 30, 7 and 1 days before expiry, around 09:00."));
    // Tests whether a count is known, not whether it is above zero. load() does not supply one;
    // toggleReminders() sets it.
    if (m_scheduled)
        addInfo(QStringLiteral("scheduledReminders"),
                pickText(m_language, "Προγραμματισμένες υπενθυμίσεις", "Scheduled reminders"),
                QString::number(*m_scheduled));
    // The tests are offered only while reminders are on, so switching them off removes both
    // buttons at the next redraw.
    if (m_remindersOn) {
        auto addTest = [&](const QString& objectName, NauticalIcon icon, const QString& text) {
            auto* button = new QPushButton(nauticalIcon(icon, 18, theme.scheme.primary), buttonText(text), m_rows);
            button->setObjectName(objectName);
            button->setProperty("outlined", true);
            button->setCursor(Qt::PointingHandCursor);
            m_rowsLayout->addWidget(button, 0, Qt::AlignLeft);
            return button;
        };
        connect(addTest(QStringLiteral("immediateTestButton"), NauticalIcon::NotificationsActive,
                        pickText(m_language, "Άμεση δοκιμή", "Immediate test")),
                &QPushButton::clicked, this, [this] { showTest(); });
        connect(addTest(QStringLiteral("scheduledTestButton"), NauticalIcon::Restore,
                        pickText(m_language, "Δοκιμή προγραμματισμού", "Scheduled test")),
                &QPushButton::clicked, this, [this] { scheduleTest(); });
    }
    auto* divider = new QFrame(m_rows);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme.outlineVariant.name()));
    m_rowsLayout->addWidget(divider);
    // Depends on m_loading alone: calendar sync remains usable on a computer without a
    // notification service.
    Switch* calendar = addSwitch(QStringLiteral("calendarSyncSwitch"), NauticalIcon::Description,
                                 pickText(m_language, "Συγχρονισμός με Google Calendar", "Google Calendar sync"),
                                 pickText(m_language, "Δημιουργεί αυτόματα υπενθυμίσεις στο ημερολόγιό σας.",
                                          "Automatically creates reminders in your calendar."),
                                 m_calendarOn, !m_loading);
    connect(calendar, &Switch::clicked, this, [this](bool checked) { setCalendarSync(checked); });
}

} // namespace pelorin
