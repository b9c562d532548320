#pragma once

#include <QStringList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// A titled list of entries with a Cancel button, for picking the boat or vehicle to link. An
// optional message stands above the entries (shown also when there is none to pick).
class CompanyLinkChoiceDialog : public QWidget {
    Q_OBJECT
public:
    // The index of the chosen entry; nothing for Cancel or a dismissal.
    static QCoro::Task<std::optional<int>> ask(QWidget* over, QString title, QString message, QStringList entries,
                                               QString cancelText);

    CompanyLinkChoiceDialog(const QString& title, const QString& message, const QStringList& entries,
                            const QString& cancelText);
    QSize sizeHint() const override;
};

} // namespace pelorin
