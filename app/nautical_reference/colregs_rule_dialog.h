#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

// A rule's summary or an annex's placeholder: a title, a scrolling body, an optional note and
// one "Close" button.
class ColregsRuleDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the dialog is closed.
    static QCoro::Task<> present(QWidget* over, QString title, QString body, QString note, QString language);

    ColregsRuleDialog(const QString& title, const QString& body, const QString& note, const QString& language);
    QSize sizeHint() const override;
};

} // namespace pelorin
