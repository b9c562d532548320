#pragma once

#include <QAbstractButton>

namespace pelorin {

// The board's bell in its app bar with the unread count as a badge, hidden at 0; a button that
// opens the board's notifications.
class CommunityBell : public QAbstractButton {
    Q_OBJECT
public:
    CommunityBell(const QString& language, QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count = 0;
};

} // namespace pelorin
