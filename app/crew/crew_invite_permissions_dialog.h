#pragma once

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

// "Invitation permissions": the lines given, one under the other in a scrolling area, and Close.
class CrewInvitePermissionsDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<> show(QWidget* over, QStringList lines, QString language);

    CrewInvitePermissionsDialog(const QStringList& lines, const QString& language);
    QSize sizeHint() const override;
};

} // namespace pelorin
