/*
 * Shows the recorded edits of one payment as a scrolling column of cards and suspends the caller
 * until the dialog is closed. The static entry point creates the dialog, hands it to the modal
 * overlay and awaits the overlay's task. The constructor lays out the title, list and close button
 * in one pass, and nothing is refreshed afterwards. Cards follow the order of the entries given,
 * so the caller decides which edit is on top.
 */
#include "app/companies/company_payment_history_dialog.h"

#include "app/companies/company_payment_icons.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Draws either side of a change, so the two differ only in arrow, weight, colour and strike-out. A
// change from 100 to 120 gives a struck "100" and a bold "→ 120".
QLabel* historyValue(const QString& value, bool before, QWidget* parent)
{
    QLabel* label = plainLabel(before ? value : QStringLiteral("→ ") + value, 13, before ? 400 : 700,
                               before ? &ColorScheme::onSurfaceVariant : &ColorScheme::primary, parent);
    label->setObjectName(before ? QStringLiteral("historyOldValue") : QStringLiteral("historyNewValue"));
    label->setWordWrap(true);
    // Stored values are shown character by character; under QLabel's automatic detection, text
    // such as "<b>5</b>" would be rendered as markup.
    label->setTextFormat(Qt::PlainText);
    if (before) {
        // The label's font is copied, changed and set back, so the size and other attributes it
        // already has are kept.
        QFont font = label->font();
        font.setStrikeOut(true);
        label->setFont(font);
    }
    return label;
}

QWidget* historyCard(const CompanyPaymentAuditEntry& entry, const QString& language, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("historyCard"));
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(plainLabel(entry.changedAt, 12, 400, &ColorScheme::onSurfaceVariant, card));
    QLabel* reason = plainLabel(pickText(language, "Αιτιολογία", "Reason") + QStringLiteral(": ") + entry.reason, 14,
                                700, &ColorScheme::onSurface, card);
    reason->setObjectName(QStringLiteral("historyReason"));
    reason->setWordWrap(true);
    reason->setTextFormat(Qt::PlainText);
    column->addWidget(reason);
    // An entry with no field changes still gives a card, holding just its time and reason.
    for (const CompanyPaymentFieldChange& change : entry.changes) {
        column->addSpacing(4);
        QLabel* label = plainLabel(change.label, 13, 600, &ColorScheme::onSurface, card);
        label->setObjectName(QStringLiteral("historyField"));
        column->addWidget(label);
        column->addWidget(historyValue(change.before, true, card));
        column->addWidget(historyValue(change.after, false, card));
    }
    return card;
}

} // namespace

// The arguments are taken by value so that the coroutine owns them and doesn't depend on the
// caller's objects once it suspends.
QCoro::Task<> CompanyPaymentHistoryDialog::show(QWidget* over, QList<CompanyPaymentAuditEntry> entries,
                                                QString language)
{
    ModalOptions options;
    options.maxWidth = 520;
    options.maxHeightShare = 0.9;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, new CompanyPaymentHistoryDialog(entries, language),
                                                        options);
    // The overlay's QVariant result is dropped: this dialog only informs, so however it is closed
    // the caller simply resumes.
    co_await std::move(shown);
}

CompanyPaymentHistoryDialog::CompanyPaymentHistoryDialog(const QList<CompanyPaymentAuditEntry>& entries,
                                                         const QString& language)
{
    setObjectName(QStringLiteral("companyPaymentHistoryDialog"));
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(
        companyPaymentSignPixmap(CompanyPaymentSign::History, 22, theme.scheme.primary, devicePixelRatioF()));
    titleRow->addWidget(icon);
    titleRow->addWidget(
        plainLabel(pickText(language, "Ιστορικό αλλαγών", "Change history"), 20, 600, &ColorScheme::onSurface, this),
        1);
    layout->addLayout(titleRow);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("historyList"));
    // Lets the body follow the viewport's width, which the word-wrapped labels need to break their
    // lines at the visible edge.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (entries.isEmpty()) {
        QLabel* none = plainLabel(pickText(language, "Δεν υπάρχουν καταγεγραμμένες αλλαγές.", "No recorded changes."),
                                  14, 400, &ColorScheme::onSurfaceVariant, body);
        none->setObjectName(QStringLiteral("historyEmpty"));
        column->addWidget(none);
    }
    for (const CompanyPaymentAuditEntry& entry : entries)
        column->addWidget(historyCard(entry, language, body));
    // Takes up the spare height, so one or two cards stay at the top instead of being stretched
    // over the whole area.
    column->addStretch(1);
    // The body is handed over once its layout is in place, as QScrollArea requires, and the scroll
    // area then owns it.
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(buttonText(pickText(language, "Κλείσιμο", "Close")), this);
    close->setObjectName(QStringLiteral("historyCloseButton"));
    close->setProperty("outlined", true);
    // Closing goes through the overlay, which is what completes the task awaited in show; hiding
    // the widget alone would bypass it.
    connect(close, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

// Width and height are compared separately: a natural hint of 500 by 300 becomes 500 by 420.
QSize CompanyPaymentHistoryDialog::sizeHint() const
{
    // Tall enough for a card or two; longer histories scroll.
    return QWidget::sizeHint().expandedTo(QSize(460, 420));
}

} // namespace pelorin
