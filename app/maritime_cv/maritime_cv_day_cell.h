#pragma once

#include <QAbstractButton>
#include <QColor>
#include <memory>
#include <optional>

namespace pelorin {

class Timer;

// One day of the CV calendar: its number on the state's tint, bordered by the state, or thicker
// in the theme's primary while it starts a range. A click taps it; holding it down for
// kLongPressMs (or a right click, or Delete on the focused day: the desktop's own ways) long-presses
// it, and that press then taps nothing.
class MaritimeCvDayCell : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    // state: the colour of the day's state, none without one.
    MaritimeCvDayCell(int day, std::optional<QColor> state, bool rangeStart, QWidget* parent = nullptr);
    ~MaritimeCvDayCell() override;

    QSize sizeHint() const override { return {44, 40}; }
    QSize minimumSizeHint() const override { return {32, 32}; }

signals:
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<QColor> m_state;
    bool m_rangeStart = false;
    std::unique_ptr<Timer> m_hold;
    bool m_held = false;
};

} // namespace pelorin
