/*
 * Asks for a reason before a payment is cancelled, and returns that reason without cancelling
 * anything itself. ask presents the form through ModalOverlay and suspends. The constructor builds
 * the form and limits the reason while it is typed; confirm checks it and closes the overlay with
 * the text, or shows an error and leaves the form open. Back closes with no value, which ask
 * reports as nullopt.
 */
#include "app/companies/company_payment_cancel_dialog.h"

#include "app/companies/company_money.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Counted as QString counts, in UTF-16 units, so a character outside the basic plane uses two.
constexpr int kCancelDialogReasonLength = 250;

} // namespace

QCoro::Task<std::optional<QString>> CompanyPaymentCancelDialog::ask(QWidget* over, qint64 amountCents, QString language)
{
    ModalOptions options;
    options.maxWidth = 480;
    options.maxHeightShare = 0.9;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, new CompanyPaymentCancelDialog(amountCents, language),
                                                        options);
    const QVariant result = co_await std::move(shown);
    // An invalid result means no confirmation. A confirmed reason is never empty, because confirm
    // refuses a blank one.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}

// The language is kept as a member because confirm still needs it for the error text after
// construction.
CompanyPaymentCancelDialog::CompanyPaymentCancelDialog(qint64 amountCents, const QString& language)
    : m_language(language)
{
    setObjectName(QStringLiteral("companyPaymentCancelDialog"));
    const AppTheme theme = AppTheme::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The whole form, buttons included, sits in the scroll area, so everything stays reachable
    // when the height limit set in ask leaves too little room.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(
        plainLabel(pickText(language, "Ακύρωση Πληρωμής", "Cancel Payment"), 20, 600, &ColorScheme::onSurface, body));
    const QString money = Money::fromCents(amountCents).text();
    QLabel* message = plainLabel(
        pickText(language,
                 QStringLiteral("Η πληρωμή ") + money + QStringLiteral(" θα παραμείνει στο ιστορικό ως ακυρωμένη."),
                 QStringLiteral("The payment of ") + money + QStringLiteral(" will remain in history as cancelled.")),
        14, 400, &ColorScheme::onSurfaceVariant, body);
    message->setObjectName(QStringLiteral("cancelPaymentMessage"));
    message->setWordWrap(true);
    layout->addWidget(message);
    QLabel* caption = plainLabel(pickText(language, "Αιτιολογία ακύρωσης", "Cancellation reason"), 12, 500,
                                 &ColorScheme::onSurfaceVariant, body);
    layout->addWidget(caption);
    m_reason = new QPlainTextEdit(body);
    m_reason->setObjectName(QStringLiteral("cancelReasonField"));
    // Tab moves on to the buttons instead of typing a tab character into the reason.
    m_reason->setTabChangesFocus(true);
    // The caption is a separate label, so its text is also given to the field as the name that
    // assistive technology announces.
    m_reason->setAccessibleName(caption->text());
    caption->setBuddy(m_reason);
    const QFontMetrics metrics(m_reason->font());
    // Room for two lines of the field's own font plus 18 pixels; longer reasons scroll inside the
    // field.
    m_reason->setFixedHeight(metrics.lineSpacing() * 2 + 18);
    // QPlainTextEdit has no length limit of its own, so the text is cut after each change, pasted
    // text included. setPlainText emits textChanged again, but the nested call finds 250 units and
    // stops: 260 typed units become 250, and the test is then false.
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] {
        const QString typed = m_reason->toPlainText();
        if (typed.size() > kCancelDialogReasonLength)
            m_reason->setPlainText(typed.left(kCancelDialogReasonLength));
    });
    layout->addWidget(m_reason);
    m_error = plainLabel(QString(), 12, 500, &ColorScheme::error, body);
    m_error->setObjectName(QStringLiteral("cancelReasonError"));
    // Stays out of the layout until confirm finds the reason blank.
    m_error->hide();
    layout->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* back = new QPushButton(buttonText(pickText(language, "Επιστροφή", "Back")), body);
    back->setObjectName(QStringLiteral("cancelPaymentBackButton"));
    back->setProperty("outlined", true);
    connect(back, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(back);
    auto* confirmButton = new QPushButton(
        buttonText(pickText(language, "Επιβεβαίωση Ακύρωσης", "Confirm Cancellation")), body);
    confirmButton->setObjectName(QStringLiteral("confirmCancellationButton"));
    confirmButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                                     .arg(theme.scheme.error.name(), theme.scheme.onError.name()));
    connect(confirmButton, &QPushButton::clicked, this, &CompanyPaymentCancelDialog::confirm);
    buttons->addWidget(confirmButton);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    // Focus is set from the event loop, after the constructor has returned, since the form is not
    // yet on show here. With m_reason as the context object, the call is dropped if the field is
    // destroyed first.
    QTimer::singleShot(0, m_reason, [field = m_reason] { field->setFocus(); });
}

// A lower bound for both sides: a smaller hint from the layout is raised to 440 by 300, a larger
// one is kept.
QSize CompanyPaymentCancelDialog::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(440, 300));
}

void CompanyPaymentCancelDialog::confirm()
{
    // Trimming comes before the test, so a reason of spaces or line breaks counts as missing. The
    // trimmed text is also what ask returns.
    const QString reason = m_reason->toPlainText().trimmed();
    if (reason.isEmpty()) {
        m_error->setText(pickText(m_language, "Συμπλήρωσε αιτιολογία", "Reason is required"));
        m_error->show();
        // Returns without closing, so the coroutine in ask keeps waiting and the user can try
        // again.
        return;
    }
    ModalOverlay::close(this, reason);
}

} // namespace pelorin
