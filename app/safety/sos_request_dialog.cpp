/*
 * Builds the form that collects the details and phone of a request for help. ask shows it and
 * waits; typing keeps m_details trimmed, while the phone stays in its field until Send. Send runs
 * check, which either marks the faulty fields and leaves the form open or yields the answer that
 * closes it. Cancel closes the form without an answer.
 */
#include "app/safety/sos_request_dialog.h"

#include "app/core/texts.h"
#include "app/safety/marivo_phone.h"
#include "app/safety/marivo_position.h"
#include "app/safety/sos_hub_rules.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/field_message.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// A field under its caption, in a layout of its own so that its message sits right under it.
template <typename Field>
Field* sosRequestField(QVBoxLayout* layout, Field* field, const QString& objectName, const QString& caption)
{
    // The caption is created on the field's own parent, so the field has to be made with the
    // dialog as parent before it comes here.
    auto* group = new QVBoxLayout;
    group->setSpacing(4);
    group->addWidget(plainLabel(caption, 12, 500, &ColorScheme::onSurfaceVariant, field->parentWidget()));
    field->setObjectName(objectName);
    field->setAccessibleName(caption);
    group->addWidget(field);
    layout->addLayout(group);
    return field;
}

} // namespace

QCoro::Task<std::optional<SosRequestAnswer>> SosRequestDialog::ask(QWidget* over, QString language, PositionFix fix,
                                                                   QString details, QString phone)
{
    ModalOptions options;
    options.maxWidth = 560;
    QCoro::Task<std::optional<SosRequestAnswer>> shown = presentForm<SosRequestAnswer>(
        over, new SosRequestDialog(language, fix, details, phone), options);
    co_return co_await std::move(shown);
}

// m_details is filled here because the starting text is set before textChanged is connected and so
// does not reach the handler: Send without any typing still has details to check.
SosRequestDialog::SosRequestDialog(const QString& language, const PositionFix& fix, const QString& details,
                                   const QString& phone)
    : m_language(language), m_details(details.trimmed())
{
    setObjectName(QStringLiteral("sosRequestDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* heading = plainLabel(pickText(language, "Ζητώ βοήθεια", "Request assistance"), 20, 600,
                                 &ColorScheme::onSurface, this);
    heading->setObjectName(QStringLiteral("sosRequestTitle"));
    layout->addWidget(heading);
    QLabel* position = plainLabel(QStringLiteral("GPS: ") + sosCoordinates(fix), 14, 500, &ColorScheme::onSurface,
                                  this);
    position->setObjectName(QStringLiteral("sosRequestPosition"));
    position->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(position);

    m_detailsField = sosRequestField(layout, new QPlainTextEdit(this), QStringLiteral("sosRequestDetails"),
                                     pickText(language, "Τι πρόβλημα έχεις;", "What happened?"));
    m_detailsField->setPlainText(details.left(kMaxDetailsLength));
    // Three lines of text plus 18 pixels: a line spacing of 16 gives 3 * 16 + 18 = 66.
    m_detailsField->setFixedHeight(3 * m_detailsField->fontMetrics().lineSpacing() + 18);
    // Tab moves on to the next control instead of entering a tab character, so the keyboard can
    // leave the field.
    m_detailsField->setTabChangesFocus(true);
    connect(m_detailsField, &QPlainTextEdit::textChanged, this, [this] {
        QString text = m_detailsField->toPlainText();
        if (text.size() > kMaxDetailsLength) {
            // Typing or pasting past the limit keeps the first characters, as a line edit would.
            text.truncate(kMaxDetailsLength);
            // Replacing the text emits textChanged again, and that nested run finds the limit met:
            // 503 characters become 500 and go on to the trim. The cursor is moved because
            // setPlainText puts it back at the start.
            m_detailsField->setPlainText(text);
            m_detailsField->moveCursor(QTextCursor::End);
        }
        m_details = text.trimmed();
    });
    m_phoneField = sosRequestField(
        layout, new QLineEdit(this), QStringLiteral("sosRequestPhone"),
        pickText(language, "Τηλέφωνο επικοινωνίας, αν είναι διαθέσιμο", "Contact phone, if available"));
    m_phoneField->setText(phone);
    m_phoneField->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    QLabel* notice = plainLabel(
        pickText(language,
                 "Το πρόβλημα, η θέση και το τηλέφωνο που δηλώνεις θα εμφανιστούν στα συμμετέχοντα σκάφη έως 10 ν.μ. "
                 "Σε άμεσο κίνδυνο χρησιμοποίησε VHF 16 ή κάλεσε 112.",
                 "Your issue, position and any phone number you enter will be shown to participating vessels within "
                 "10 NM. In immediate danger use VHF 16 or call 112."),
        12, 400, &ColorScheme::onSurfaceVariant, this);
    notice->setObjectName(QStringLiteral("sosRequestNotice"));
    layout->addWidget(notice);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Άκυρο", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("sosRequestCancel"));
    cancel->setProperty("outlined", true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* send = new QPushButton(buttonText(pickText(language, "Αποστολή", "Send")), this);
    send->setObjectName(QStringLiteral("sosRequestSend"));
    connect(send, &QPushButton::clicked, this, [this] {
        if (const std::optional<SosRequestAnswer> answer = check())
            ModalOverlay::close(this, QVariant::fromValue(*answer));
    });
    buttons->addWidget(send);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    // Focus is requested when the event loop next runs, after the constructor has finished. The
    // field is the timer's context object, so the call is dropped if the field is deleted first.
    QTimer::singleShot(0, m_detailsField, [field = m_detailsField] { field->setFocus(); });
}

QSize SosRequestDialog::sizeHint() const
{
    // At least 480 wide, the height left to the layout: a hint of 350 by 420 becomes 480 by 420.
    return QWidget::sizeHint().expandedTo(QSize(480, 0));
}

std::optional<SosRequestAnswer> SosRequestDialog::check()
{
    // Both fields are checked before either is marked, so one press shows both problems. The focus
    // then goes to the first faulty field, the details before the phone.
    const std::optional<QString> detailsProblem = sosDetailsProblem(m_details, m_language);
    const std::optional<QString> phoneProblem = sosPhoneProblem(m_phoneField->text(), m_language);
    // A field without a problem is given an empty message, so each press sets both messages anew.
    setFieldMessage(m_detailsField, detailsProblem.value_or(QString()));
    setFieldMessage(m_phoneField, phoneProblem.value_or(QString()));
    if (detailsProblem)
        m_detailsField->setFocus();
    else if (phoneProblem)
        m_phoneField->setFocus();
    if (detailsProblem || phoneProblem)
        return std::nullopt;
    // Only the answer carries the normalised phone; the field keeps what was typed.
    return SosRequestAnswer{m_details, normalizeMarivoPhone(m_phoneField->text())};
}

} // namespace pelorin
