/*
 * Runs the switch for receiving assistance requests as one coroutine: it reads the stored
 * preference, asks the user if no decision was passed in, then carries out the opt-in or the
 * opt-out. Each branch updates the chat service's preference, the device's selected vessel and the
 * stored position, in an order that matters when a step fails. Errors are not caught here;
 * helpReceptionFailureText turns them into the text to show.
 */
#include "app/dashboard/help_reception_flow.h"

#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/core/platform_channels.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/texts.h"
#include "app/safety/marivo_alerts.h"
#include "app/safety/marivo_chat_service.h"
#include "app/safety/marivo_position.h"
#include "app/safety/sos_hub_rules.h"
#include "app/ui/dialogs.h"
#include "app/ui/transient_bar.h"

#include <QPointer>
#include <QWidget>

namespace pelorin {

namespace {

// The pointer turns null when the widget is destroyed, so the first test covers a closed screen
// and the second a changed account. The result holds only until the next co_await.
bool receptionStillFor(const QPointer<QWidget>& screen, const QString& uid)
{
    return screen && CurrentUser::instance().uid() == uid;
}

} // namespace

QCoro::Task<> updateHelpReception(QWidget* screen, QString boatId, QString uid, std::optional<bool> decision,
                                  QString language)
{
    QPointer<QWidget> guard(screen);
    const JsonValue preference = co_await MarivoChatService::instance().getMySosAlertPreference(boatId);
    // A reply that is no object, or has no boolean under this key, counts as not enabled.
    const JsonValue enabledValue = preference.isObject() ? preference.value(QStringLiteral("enabled")) : JsonValue();
    const bool enabled = enabledValue.isBool() && enabledValue.toBool();
    if (!receptionStillFor(guard, uid))
        co_return;

    if (!decision) {
        QStringList buttons{pickText(language, "Άκυρο", "Cancel")};
        if (enabled)
            buttons << pickText(language, "Απενεργοποίηση για το σκάφος", "Disable for this vessel");
        buttons << (enabled ? pickText(language, "Αυτόματη ανανέωση εδώ", "Auto-refresh on this device")
                            : pickText(language, "Ενεργοποίηση", "Enable"));
        const QString title = pickText(language, "Λήψη αιτημάτων βοήθειας", "Receive assistance requests");
        const QString message = pickText(
            language,
            "Με την επιβεβαίωση, η συσκευή θα ανανεώνει τη θέση για αυτό το σκάφος κάθε λεπτό όσο η εφαρμογή είναι ενεργή. "
            "Η επιλογή ισχύει για ένα σκάφος ανά συσκευή.",
            "On confirmation, this device will refresh this vessel’s location every minute while the app is active. "
            "You can select one vessel per device.");
        const std::optional<int> answer = co_await Dialogs::ask(screen, title, message, buttons, true);
        if (!answer || *answer == 0)
            co_return;
        // Agreement is always the last button. When enabled, the list is Cancel, Disable,
        // Auto-refresh, so 2 means true and 1 false; otherwise it is Cancel, Enable, and 1 means
        // true. New buttons must keep Cancel first and the agreeing one last.
        decision = *answer == buttons.size() - 1;
        if (!receptionStillFor(guard, uid))
            co_return;
    }

    if (*decision) {
        // The position comes first, so that a failure to read or share it leaves before the opt-in
        // is stored.
        const PositionFix fix = co_await readMarivoPosition(true);
        if (!receptionStillFor(guard, uid))
            co_return;
        co_await shareMarivoPosition(boatId, fix, false);
        if (!receptionStillFor(guard, uid))
            co_return;
        co_await MarivoChatService::instance().setMySosAlertPreference(boatId, true);
        // Read before the selection changes, since afterwards the preference could already name
        // the new vessel and the old one would be lost.
        const std::optional<QString> previous = Preferences::instance().get(PreferenceKeys::marivoPositionBoat(uid));
        MarivoAlerts::instance().selectPositionBoat(uid, boatId, true);
        // The vessel shared before would keep a position that nobody refreshes any more.
        if (previous && !previous->isEmpty() && *previous != boatId)
            co_await MarivoChatService::instance().clearMySosPosition(*previous);
        if (guard)
            TransientBar::show(
                guard, pickText(language, "Η λήψη ενεργοποιήθηκε στα Εισερχόμενα.", "Reception enabled in the inbox."));
        co_return;
    }

    co_await MarivoChatService::instance().setMySosAlertPreference(boatId, false);
    // Deselected before its position is cleared, so that a periodic refresh does not store the
    // position again afterwards.
    MarivoAlerts::instance().selectPositionBoat(uid, boatId, false);
    co_await MarivoChatService::instance().clearMySosPosition(boatId);
    if (guard)
        TransientBar::show(guard, pickText(language, "Η λήψη απενεργοποιήθηκε.", "Reception disabled."));
}

QString helpReceptionFailureText(const std::exception& error, const QString& language)
{
    const QString saved = pickText(language, "Δεν αποθηκεύτηκε η ρύθμιση Marivo.",
                                   "Could not save the Marivo setting.");
    // Casting pointers yields null for other error types instead of throwing, and also matches
    // derived classes.
    if (!dynamic_cast<const StateError*>(&error) && !dynamic_cast<const PlatformError*>(&error))
        return saved;
    return saved + QLatin1Char(' ') + sosLocationErrorText(error, language);
}

} // namespace pelorin
