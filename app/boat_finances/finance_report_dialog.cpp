/*
 * Shows the dialog that sends one finance section as a PDF or CSV report. open() presents it over
 * the page and waits until it closes, while send(), started by the button or the Return key,
 * checks the recipient, builds the file and passes it to the share sheet. Sending locks the
 * controls; a failure unlocks them and success closes the dialog. Both the dialog and the page can
 * disappear while the share sheet is open, so each is checked before it is used again.
 */
#include "app/boat_finances/finance_report_dialog.h"

#include "app/account/current_user.h"
#include "app/boat_finances/boat_finance_report.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/finance/finance_report_icons.h"
#include "app/print/report_email_share.h"
#include "app/ui/app_icon.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

// Content and language are taken by value because a coroutine's reference parameters could dangle
// once it suspends. The value the dialog closes with is ignored: send() reports its outcome
// itself.
QCoro::Task<> FinanceReportDialog::open(QWidget* page, BoatFinanceReportContent content, QString language)
{
    auto* dialog = new FinanceReportDialog(page, std::move(content), language);
    ModalOptions options;
    options.maxWidth = 460;
    QCoro::Task<QVariant> shown = ModalOverlay::present(page, dialog, options);
    co_await std::move(shown);
}

FinanceReportDialog::FinanceReportDialog(QWidget* page, BoatFinanceReportContent content, const QString& language)
    : m_page(page), m_content(std::move(content)), m_language(language)
{
    setObjectName(QStringLiteral("financeReportDialog"));
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    QLabel* title = plainLabel(pickText(language, "Αποστολή οικονομικής αναφοράς", "Email financial report"), 20, 600,
                               &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("financeReportTitle"));
    layout->addWidget(title);
    // Reads m_content, not the parameter, which has already been moved from.
    QLabel* boat = plainLabel(m_content.boatName + QStringLiteral(" · ") + QString::number(m_content.year), 14, 500,
                              &ColorScheme::onSurfaceVariant, this);
    boat->setObjectName(QStringLiteral("financeReportBoatLine"));
    layout->addWidget(boat);
    layout->addSpacing(4);

    QLabel* recipientLabel = plainLabel(pickText(language, "Email παραλήπτη", "Recipient email"), 12, 400,
                                        &ColorScheme::onSurfaceVariant, this);
    layout->addWidget(recipientLabel);
    m_recipient = new QLineEdit(CurrentUser::instance().email(), this);
    m_recipient->setObjectName(QStringLiteral("financeReportRecipient"));
    m_recipient->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_recipient->setAccessibleName(recipientLabel->text());
    recipientLabel->setBuddy(m_recipient);
    layout->addWidget(m_recipient);

    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("financeReportFormat"));
    // The second argument is the key that send() passes to the report builder; the first is only
    // the visible text.
    m_format->addItem(QStringLiteral("PDF"), QStringLiteral("pdf"));
    m_format->addItem(QStringLiteral("CSV"), QStringLiteral("csv"));
    m_format->setAccessibleName(pickText(language, "Μορφή", "Format"));
    layout->addWidget(m_format);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("financeReportCancelButton"));
    m_cancel->setProperty("outlined", true);
    connect(m_cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(m_cancel);
    m_send = new QPushButton(financeActionIcon(FinanceActionSign::Send, 18, theme.scheme.onPrimary),
                             buttonText(pickText(language, "Αποστολή", "Send")), this);
    m_send->setObjectName(QStringLiteral("financeReportSendButton"));
    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    // The sending state is tested here because send() does not test it. The button needs no such
    // test, being disabled while a send runs.
    connect(m_recipient, &QLineEdit::returnPressed, this, [this] {
        if (!m_sending)
            send();
    });
    buttons->addWidget(m_send);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

// Only the width is raised: a hint of 380 by 250 becomes 440 by 250. open() caps the width at 460.
QSize FinanceReportDialog::sizeHint() const
{
    // Wide enough for the title and an address on one line; a narrower window narrows it.
    return QWidget::sizeHint().expandedTo(QSize(440, 0));
}

// The flag and the four controls change together, Cancel included, so the dialog's own buttons
// cannot close it in the middle of a send.
void FinanceReportDialog::setSending(bool sending)
{
    m_sending = sending;
    // The casts give the braced list one element type; without them the differing pointer types
    // would not compile in this loop.
    for (QWidget* control : {static_cast<QWidget*>(m_recipient), static_cast<QWidget*>(m_format),
                             static_cast<QWidget*>(m_cancel), static_cast<QWidget*>(m_send)})
        control->setEnabled(!sending);
}

QCoro::Task<> FinanceReportDialog::send()
{
    ScreenGuard guard(this);
    // Spaces around a pasted address are dropped before the check, and the trimmed address is the
    // one handed on.
    const QString recipient = m_recipient->text().trimmed();
    if (!BoatFinanceReport::isValidRecipient(recipient)) {
        TransientBar::show(this, pickText(m_language, "Μη έγκυρο email", "Invalid email"));
        co_return;
    }
    setSending(true);
    // Language and page are copied into the coroutine because the lines after the wait may run
    // when the dialog, and its members with it, no longer exists. The QPointer copy turns null if
    // the page is destroyed too.
    const QString language = m_language;
    const QPointer<QWidget> page = m_page;
    try {
        // Building happens inside the try, so an exception while making the file is reported the
        // same way as one from sharing, with the controls enabled again.
        const BoatFinanceReport::File file = BoatFinanceReport::build(m_content, m_format->currentData().toString(),
                                                                      language, Clock::instance().now().date(),
                                                                      appIconPixmap(120, 28).toImage());
        QCoro::Task<> sharing = ReportEmailShare::open(
            BoatFinanceReport::message(m_content.boatName, language), file.bytes, file.fileName, file.mimeType,
            recipient, BoatFinanceReport::subject(m_content.boatName, m_content.section), language);
        co_await std::move(sharing);
    } catch (const std::exception& error) {
        // Closed meanwhile: nobody is left to tell.
        if (guard.ok()) {
            setSending(false);
            TransientBar::show(this, errorText(error, language));
        }
        co_return;
    }
    // The controls stay disabled on success, as the dialog closes now.
    if (guard.ok())
        ModalOverlay::close(this);
    // Checked apart from the dialog, since the page can outlive it. The message goes on the page
    // because the dialog is closed by then.
    if (page)
        TransientBar::show(page,
                           pickText(language, "Άνοιξε η κοινοποίηση. Ολοκλήρωσε την αποστολή από το email σου.",
                                    "Sharing opened. Complete sending from your email app."));
}

} // namespace pelorin
