#pragma once

#include <QToolButton>
#include <chrono>
#include <memory>

#include <qcoro/qcorotask.h>

namespace pelorin {

class Timer;

// The bell of the fleet's and the dashboard's app bars. Its badge shows the count the
// NotificationBadgePort gives (the unread community notifications the centre lists plus the
// pending crew invitations), hidden at 0, never capped.
// It counts once when made, whatever page is on top, then every minute and on return to the
// foreground while its page is the navigator's top page, and again when the centre it opened
// closes, and whenever an answer to an invitation is announced. Only the newest count of the
// account still signed in is shown.
class NotificationCenterButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRefreshInterval{60};

    explicit NotificationCenterButton(const QString& language, QWidget* parent = nullptr);
    ~NotificationCenterButton() override;

    // A new language changes the tooltip and what the centre opens in; the count stays.
    void setLanguage(const QString& language);
    const QString& language() const { return m_language; }
    int badgeCount() const { return m_count; }

    // A failure of the community read keeps the count as it is.
    QCoro::Task<> refresh();
    // The notification centre in the bell's language, then a recount.
    QCoro::Task<> open();

signals:
    // The centre this bell opened was closed (an invitation accepted there may add a boat).
    void centreClosed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool pageOnTop() const;
    void refreshIfOnTop();

    QString m_language;
    int m_count = 0;
    int m_generation = 0;
    std::unique_ptr<Timer> m_timer;
};

} // namespace pelorin
