#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace pelorin {

// "Add new entry" / "Edit entry": one name of at most 100 characters, prefilled when editing.
// "Save" closes with the trimmed text, "Cancel" without one.
class MaritimeCvEntryDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<std::optional<QString>> ask(QWidget* over, QString language, std::optional<QString> editing);

    MaritimeCvEntryDialog(const QString& language, const std::optional<QString>& editing);

    QSize sizeHint() const override;

private:
    QLineEdit* m_name = nullptr;
};

} // namespace pelorin
