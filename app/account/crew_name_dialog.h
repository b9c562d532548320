#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace pelorin {

// The display-name editor: one field of at most 60 characters. "Save" closes it only with a
// trimmed name the server keeps (2 to 60 characters, no control or direction characters); any
// other leaves it open without a message.
class CrewNameDialog : public QWidget {
    Q_OBJECT
public:
    // The trimmed name, or none when cancelled or dismissed.
    static QCoro::Task<std::optional<QString>> ask(QWidget* parent, QString initialName, QString language);

    CrewNameDialog(const QString& initialName, const QString& language);

private:
    void save();

    QLineEdit* m_field = nullptr;
};

} // namespace pelorin
