#pragma once

#include <QAbstractButton>

class QLabel;

namespace pelorin {

// An on/off setting: a title, an optional subtitle under it, and a track with a sliding knob at
// the end, in the current theme's colours. A checkable button: a click anywhere on the row or
// Space flips it; user changes arrive through clicked(bool), every change through toggled(bool).
// Without a title it is the bare track, for rows that lay out their own texts.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(const QString& title, const QString& subtitle = QString(), QWidget* parent = nullptr);
    Switch(const QString& title, QWidget* parent) : Switch(title, QString(), parent) { }

    QString title() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
};

} // namespace pelorin
