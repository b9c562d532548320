#pragma once

#include <QAbstractButton>

class QLabel;

namespace pelorin {

// A row with a title, an optional subtitle and an on/off switch at its end; a click anywhere on
// the row flips it. User changes arrive through clicked(bool).
class ConfigSwitch : public QAbstractButton {
    Q_OBJECT
public:
    ConfigSwitch(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QString title() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
};

} // namespace pelorin
