/*
 * Wraps one of two editors, a single line or a three-line box, behind the same text(), edited()
 * and error line. The constructor picks the editor once, and the rest of the set-up treats it as a
 * plain QWidget. Errors come from outside through setError(); typing neither checks the value nor
 * clears the message.
 */
#include "app/charters/bareboat_text_field.h"

#include "app/charters/bareboat_field_column.h"
#include "app/ui/app_theme.h"
#include "app/ui/field_message.h"
#include "app/ui/plain_label.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace pelorin {

BareboatTextField::BareboatTextField(const QString& key, const QString& label, const QString& text, bool multiline,
                                     bool readOnly, const QString& supporting, QWidget* parent)
    : QWidget(parent), m_key(key)
{
    setObjectName(QStringLiteral("bareboatField_") + key);
    const AppTheme theme = AppTheme::current();
    const auto [column, caption] = bareboatFieldColumn(this, label);
    QWidget* edit = nullptr;
    if (multiline) {
        m_lines = new QPlainTextEdit(text, this);
        // Tab moves on to the next field instead of entering a tab character.
        m_lines->setTabChangesFocus(true);
        m_lines->setReadOnly(readOnly);
        // Room for three lines; more scroll.
        const int lineHeight = QFontMetrics(m_lines->font()).lineSpacing();
        // With a line spacing of 16 px the box is 16 * 3 + 24 = 72 px high.
        m_lines->setFixedHeight(lineHeight * 3 + 24);
        // This textChanged carries no text, unlike QLineEdit's, so the handler reads it from the
        // editor.
        connect(m_lines, &QPlainTextEdit::textChanged, this, [this] { emit edited(m_key, m_lines->toPlainText()); });
        edit = m_lines;
    } else {
        m_line = new QLineEdit(text, this);
        m_line->setReadOnly(readOnly);
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString& typed) { emit edited(m_key, typed); });
        edit = m_line;
    }
    edit->setObjectName(QStringLiteral("bareboat_") + key);
    edit->setAccessibleName(label);
    if (readOnly)
        edit->setStyleSheet(QStringLiteral("background-color: %1;").arg(theme.scheme.surfaceContainerHigh.name()));
    caption->setBuddy(edit);
    column->addWidget(edit);
    if (!supporting.isEmpty()) {
        QLabel* note = plainLabel(supporting, 12, 400, theme.scheme.onSurfaceVariant, this);
        note->setObjectName(QStringLiteral("bareboatSupport_") + key);
        column->addWidget(note);
    }
    m_error = plainLabel(QString(), 12, 600, theme.scheme.error, this);
    m_error->setObjectName(QStringLiteral("bareboatError_") + key);
    // Hidden until setError() gives it a text, so it takes no room in the column.
    m_error->hide();
    column->addWidget(m_error);
}

QString BareboatTextField::text() const
{
    // Exactly one of the two editors exists; the other pointer stays null.
    return m_line ? m_line->text() : m_lines->toPlainText();
}

void BareboatTextField::setError(const QString& error)
{
    showFieldLine(m_error, error);
}

QString BareboatTextField::error() const
{
    // Goes by the hidden flag of the line itself, so it also answers before the dialog is shown.
    return m_error->isHidden() ? QString() : m_error->text();
}

} // namespace pelorin
