#pragma once

#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;

namespace pelorin {

// Asks for the name of a new custom category: at most 80 characters; a name of blanks only
// cannot be saved.
class CompanyCategoryDialog : public QWidget {
    Q_OBJECT
public:
    // The trimmed name, nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<QString>> ask(QWidget* over, QString language);

    explicit CompanyCategoryDialog(const QString& language);
    QSize sizeHint() const override;

private:
    void save();

    QLineEdit* m_name = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace pelorin
