#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QToolButton;

namespace pelorin {

struct CharterEditorValues;

// One labelled text of the charter editor, bound to the editor's values under its key: typing
// writes the value at once. Dates carry a calendar button and times a clock button, which work
// only with write permission.
class CharterTextField : public QWidget {
    Q_OBJECT
public:
    // An empty label takes the field's own.
    CharterTextField(CharterEditorValues& values, const QString& key, const QString& label, bool readOnly,
                     QWidget* parent = nullptr);

    const QString& key() const { return m_key; }
    QLineEdit* edit() const { return m_edit; }
    // Shows the value again after something else changed it.
    void showValue();

signals:
    // The user typed or picked a new value.
    void edited();

private:
    QCoro::Task<> pickDate();
    QCoro::Task<> pickTime();

    CharterEditorValues& m_values;
    const QString m_key;
    QLineEdit* m_edit = nullptr;
};

} // namespace pelorin
