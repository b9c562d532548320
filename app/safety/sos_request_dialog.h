#pragma once

#include "app/ui/form_dialog_widgets.h"

#include <QMetaType>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

struct PositionFix;

// What the user confirmed in the request dialog: the details trimmed, the phone normalised.
struct SosRequestAnswer {
    QString details;
    QString phone;
};

// "Request assistance": the fix it is sent from, what happened (500 characters at most) and a
// contact phone, checked only when Send is pressed, with the notice of who will see them.
class SosRequestDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxDetailsLength = 500;

    // Nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<SosRequestAnswer>> ask(QWidget* over, QString language, PositionFix fix,
                                                            QString details, QString phone);

    SosRequestDialog(const QString& language, const PositionFix& fix, const QString& details, const QString& phone);
    QSize sizeHint() const override;

    // Shows the problems under their fields; the answer when there is none.
    std::optional<SosRequestAnswer> check();

private:
    QString m_language;
    QString m_details;
    QPlainTextEdit* m_detailsField = nullptr;
    QLineEdit* m_phoneField = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::SosRequestAnswer)
