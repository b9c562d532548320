#pragma once

#include "app/dashboard/notification_centre_icons.h"

#include <QAbstractButton>

namespace pelorin {

// One category of the notification centre's inbox: its sign and count on the first line, then
// the title and the subtitle (two lines each at most), on a dark sea gradient with a large
// faint copy of the sign. The selected category is outlined. A click toggles the selection.
class InboxCategoryTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 132;

    InboxCategoryTile(CentreIcon icon, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    void setCount(const QString& count);
    QString count() const { return m_count; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString subtitle() const { return m_subtitle; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CentreIcon m_icon;
    QString m_subtitle;
    QString m_count;
    bool m_selected = false;
};

} // namespace pelorin
