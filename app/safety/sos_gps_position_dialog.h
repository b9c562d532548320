#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// "GPS position": the selectable text of the last reading and Close; with a fix also Copy,
// which puts the coordinates on the clipboard and closes the dialog.
class SosGpsPositionDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the dialog is closed.
    static QCoro::Task<> present(QWidget* over, QString language, QString text, std::optional<QString> coordinates);

    SosGpsPositionDialog(const QString& language, const QString& text, const std::optional<QString>& coordinates);
    QSize sizeHint() const override;
};

} // namespace pelorin
