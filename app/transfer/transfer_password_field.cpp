/*
 * Builds a password row around a line edit whose echo mode decides whether the text is readable.
 * The eye button flips that mode through setShown(), which also changes the button's sign, so both
 * stay in step. The row layout is kept as a member so that addTrailing() can append buttons later.
 */
#include "app/transfer/transfer_password_field.h"

#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

QString transferSignButtonStyle()
{
    return QStringLiteral("QToolButton { font-size: 20px; }");
}

TransferPasswordField::TransferPasswordField(const QString& objectName, const QString& label, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(plainLabel(label, 13, 500, &ColorScheme::onSurfaceVariant, this));
    m_row = new QHBoxLayout;
    m_row->setSpacing(6);
    m_row->addWidget(plainLabel(QStringLiteral("🔒"), 18, 400, &ColorScheme::onSurfaceVariant, this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(objectName);
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setMinimumHeight(40);
    // Each hidden character shows as a bullet.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    // The stretch gives the edit all the spare width, while the buttons keep their own.
    m_row->addWidget(m_edit, 1);
    m_eye = new QToolButton(this);
    m_eye->setObjectName(objectName + QStringLiteral("Eye"));
    m_eye->setAutoRaise(true);
    m_eye->setMinimumSize(40, 40);
    m_eye->setStyleSheet(transferSignButtonStyle());
    connect(m_eye, &QToolButton::clicked, this, [this] { setShown(!isShown()); });
    m_row->addWidget(m_eye);
    column->addLayout(m_row);
    // Sets the first sign of the eye, which has none until now.
    setShown(false);
}

QString TransferPasswordField::text() const
{
    return m_edit->text();
}

void TransferPasswordField::setText(const QString& text)
{
    m_edit->setText(text);
}

bool TransferPasswordField::isShown() const
{
    // The echo mode is the only record of the state, so there is no separate flag to keep in step.
    return m_edit->echoMode() == QLineEdit::Normal;
}

void TransferPasswordField::setShown(bool shown)
{
    m_edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // The crossed-out eye while the text shows.
    m_eye->setText(buttonText(shown ? QStringLiteral("🙈") : QStringLiteral("👁")));
}

void TransferPasswordField::addTrailing(QToolButton* button)
{
    // The field becomes the button's parent and deletes it along with itself.
    button->setParent(this);
    m_row->addWidget(button);
}

} // namespace pelorin
