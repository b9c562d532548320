#pragma once

#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace pelorin {

// Tool buttons that carry a sign (eye, dice) at a size that reads beside a text field.
QString transferSignButtonStyle();

// A labelled password field with a lock in front and an eye behind it that shows or hides the
// text (crossed out while shown). Hidden at start.
class TransferPasswordField : public QWidget {
    Q_OBJECT
public:
    TransferPasswordField(const QString& objectName, const QString& label, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);
    bool isShown() const;
    void setShown(bool shown);
    // Another button behind the eye (the dice of the export).
    void addTrailing(QToolButton* button);

private:
    QLineEdit* m_edit = nullptr;
    QToolButton* m_eye = nullptr;
    QHBoxLayout* m_row = nullptr;
};

} // namespace pelorin
