#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What a link nobody opened shows instead: a title, a line that says why, the value itself
// (selectable), "Close" and a button that puts the value on the clipboard and closes. Every
// text is shown as plain text: the value is another member's.
class CommunityCopyDialog : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        // Empty: no line above the value.
        QString explanation;
        QString value;
        QString copyLabel;
    };

    static QCoro::Task<> show(QWidget* over, Texts texts, QString language);

    CommunityCopyDialog(const Texts& texts, const QString& language);
};

} // namespace pelorin
