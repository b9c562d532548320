#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace pelorin {

// Tells a page when its window comes back from being minimised: this desktop's return to the
// foreground. Follows the page into whatever window shows it.
class ForegroundWatch : public QObject {
    Q_OBJECT
public:
    explicit ForegroundWatch(QWidget* page);

signals:
    void returned();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();

    QPointer<QWidget> m_page;
    QPointer<QWidget> m_window;
};

} // namespace pelorin
