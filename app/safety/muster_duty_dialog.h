#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QPlainTextEdit;

namespace pelorin {

// The duty text of one emergency kind: who is responsible, alternates, stations and duties.
class MusterDutyDialog : public QWidget {
    Q_OBJECT
public:
    // The text as typed when saved (it may be empty); nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<QString>> ask(QWidget* over, QString title, QString text, QString language);

    MusterDutyDialog(const QString& title, const QString& text, const QString& language);
    QSize sizeHint() const override;

private:
    QPlainTextEdit* m_text = nullptr;
};

} // namespace pelorin
