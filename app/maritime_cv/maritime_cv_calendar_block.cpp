/*
 * Assembles the month view, the booking details and the Google Calendar switch, and connects them.
 * The view changes the calendar and form, then its signal makes the booking block read them again;
 * the switch writes its flag straight into the form. Nothing is saved or sent here.
 */
#include "app/maritime_cv/maritime_cv_calendar_block.h"

#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_booking_editor.h"
#include "app/maritime_cv/maritime_cv_calendar.h"
#include "app/maritime_cv/maritime_cv_form.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"
#include "app/ui/switch.h"

#include <QBoxLayout>
#include <QLabel>

namespace pelorin {

// Both widgets must get the same calendar and form objects, since the booking block works on the
// selection the view makes. The availabilityPage flag changes only the heading and the switch's
// texts.
void addMaritimeCvCalendarBlock(QBoxLayout* column, QWidget* parent, MaritimeCvCalendar& calendar, MaritimeCvForm& form,
                                const QString& language, bool availabilityPage)
{
    if (!availabilityPage) {
        QLabel* heading = plainLabel(pickText(language, "Ημερολόγιο Freelancer", "Freelancer calendar"), 16, 700,
                                     &ColorScheme::onSurface, parent);
        heading->setObjectName(QStringLiteral("cvCalendarHeading"));
        column->addSpacing(6);
        column->addWidget(heading);
    }
    auto* view = new MaritimeCvCalendarView(calendar, form, language, parent);
    column->addWidget(view);
    auto* booking = new MaritimeCvBookingEditor(calendar, form, language, parent);
    column->addWidget(booking);
    // The view emits this after its edit is complete, so the block reads the finished selection.
    // Changing the month or the brush does not reach it.
    QObject::connect(view, &MaritimeCvCalendarView::daysChanged, booking, &MaritimeCvBookingEditor::refresh);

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
    // Set before the connection below, so taking over the stored choice does not count as a
    // toggle.
    sync->setChecked(form.syncBookedToGoogle);
    // The lambda runs long after this function has returned, so it holds the form's address. With
    // the switch as context, the connection ends when the switch is destroyed.
    QObject::connect(sync, &Switch::toggled, sync, [form = &form](bool on) { form->syncBookedToGoogle = on; });
    column->addWidget(sync);
}

} // namespace pelorin
