#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace pelorin {

// A control of the company expense and payment forms with its caption above and, below, an
// optional help line and the field's message once a save found it invalid, which goes at the
// control's next edit. Children: the caption, the control, "<name>Help" and "<name>Error".
class CompanyFormField : public QWidget {
    Q_OBJECT
public:
    // name is the field's objectName; an empty caption shows none.
    CompanyFormField(const QString& name, const QString& caption, QWidget* control, QWidget* parent = nullptr);

    void setHelp(const QString& text);
    // An empty text hides the message.
    void setError(const QString& text);

private:
    QWidget* m_control = nullptr;
    QLabel* m_help = nullptr;
    QLabel* m_error = nullptr;
};

// A text box of about `lines` lines for notes and reasons; Tab moves on rather than typing a tab.
QPlainTextEdit* companyNotesEdit(const char* name, const QString& text, int lines, QWidget* parent);

} // namespace pelorin
