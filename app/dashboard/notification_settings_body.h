#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

class MarivoReceptionCard;

// The body of the notification settings: the assistance-reception card and the job-listing
// sound (only while someone is signed in), the expiry reminders switch with its reminder days,
// the count of the last re-plan and two test buttons, and the calendar sync switch. It reads
// the switches itself when it opens; a failed read shows the error with "Try again". On a
// desktop that cannot show notifications the reminders switch stays off with a line saying why.
class NotificationSettingsBody : public QWidget {
    Q_OBJECT
public:
    NotificationSettingsBody(const QString& language, QWidget* parent = nullptr);

    // Reads the three switches; the switches stay disabled until it ends well.
    QCoro::Task<> load();
    // The reminders switch: on enables and re-plans, off disables. A failure shows its text and
    // the switch then shows the stored setting.
    QCoro::Task<> toggleReminders(bool wanted);
    QCoro::Task<> toggleJobSound(bool wanted);
    QCoro::Task<> showTest();
    QCoro::Task<> scheduleTest();
    void setCalendarSync(bool enabled);

    bool isLoading() const { return m_loading; }
    bool remindersOn() const { return m_remindersOn; }
    std::optional<int> scheduledCount() const { return m_scheduled; }
    MarivoReceptionCard* receptionCard() const { return m_reception; }

private:
    void rebuild();
    void message(const QString& text);

    QString m_language;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    bool m_remindersOn = false;
    bool m_remindersAvailable = true;
    bool m_soundOn = false;
    bool m_soundSaving = false;
    bool m_calendarOn = false;
    std::optional<int> m_scheduled;
    MarivoReceptionCard* m_reception = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
};

} // namespace pelorin
