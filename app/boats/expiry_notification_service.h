#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app/boats/expiry_notification_initializer.h"

namespace pelorin {

class SerialQueue;

// Local reminders of coming expiry dates of documents, medical-kit items and vehicle
// obligations, 60, 30, 7 and 1 days before at 09:00 local time. Each re-plan reads the account's
// records first and only then replaces the whole pending set, so a failed read leaves the
// earlier reminders in place. Also keeps the reminder switches and the payload of a tapped
// reminder for the fleet screen.
class ExpiryNotificationService : public QObject, public ExpiryNotificationInitializer {
    Q_OBJECT
public:
    static constexpr qint64 kShowTestId = 90001;
    static constexpr qint64 kScheduleTestId = 90002;

    static ExpiryNotificationService& instance();
    static void resetForTesting();

    // Once per process; a failure leaves it uninitialised so the next call tries again.
    QCoro::Task<> initialize() override;

    bool isEnabled() const;
    bool isEmailEnabled() const;
    void setEmailEnabled(bool enabled);
    bool isCalendarEnabled() const;
    // Later saves of documents and services write their calendar events; switching it off
    // deletes none of the events already written.
    void setCalendarEnabled(bool enabled);

    // Switches reminders on; the caller asks for reschedule() next.
    QCoro::Task<bool> enable();
    // Switches them off and, once every queued re-plan has run, cancels everything.
    QCoro::Task<> disable();
    // Queues a full re-plan behind the earlier ones; answers how many reminders it scheduled
    // (0 while reminders are off) or fails with the error that ended it.
    QCoro::Task<int> reschedule(QString language);

    QCoro::Task<> showTest(QString language);
    QCoro::Task<> scheduleTest(QString language);

    // The payload of a tapped reminder until a listener takes it (sets it back to none).
    std::optional<QString> tappedPayload() const { return m_tappedPayload; }
    void setTappedPayload(std::optional<QString> payload);

signals:
    void tappedPayloadChanged();

private:
    ExpiryNotificationService();
    ~ExpiryNotificationService() override;
    friend std::default_delete<ExpiryNotificationService>;
    QCoro::Task<int> replan(QString language);

    bool m_initialized = false;
    std::unique_ptr<SerialQueue> m_chain; // the re-plans, one after another
    std::optional<QString> m_tappedPayload;
};

} // namespace pelorin
