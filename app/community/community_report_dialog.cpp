/*
 * Asks for a free-text reason in a modal overlay and hands the answer to a waiting coroutine.
 * ask() builds the dialog, presents it and suspends; the buttons end that wait through
 * ModalOverlay::close, Submit with a value and Cancel without one. Edits of the reason pass
 * through keepWithinLimit, which is connected to textChanged, so Submit reads text that has
 * already been cut.
 */
#include "app/community/community_report_dialog.h"

#include "app/core/texts.h"
#include "app/core/whole_characters.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kReportVisibleLines = 3;

} // namespace

QCoro::Task<std::optional<QString>> CommunityReportDialog::ask(QWidget* over, QString language)
{
    ModalOptions options;
    options.maxWidth = 480;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, new CommunityReportDialog(language), options);
    const QVariant result = co_await std::move(shown);
    // An invalid variant means the dialog closed without a value. A blank reason that was
    // submitted is still a valid variant, so the caller gets an empty string and not nullopt.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}

CommunityReportDialog::CommunityReportDialog(const QString& language)
{
    setObjectName(QStringLiteral("communityReportDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* title = plainLabel(pickText(language, "Αναφορά δημοσίευσης", "Report post"), 20, 600,
                               &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("reportDialogTitle"));
    layout->addWidget(title);
    m_reason = new QPlainTextEdit(this);
    m_reason->setObjectName(QStringLiteral("reportReason"));
    const QString hint = pickText(language, "Αιτία αναφοράς", "Reason for reporting");
    m_reason->setPlaceholderText(hint);
    m_reason->setAccessibleName(hint);
    // Tab moves on to the buttons instead of being typed into the reason.
    m_reason->setTabChangesFocus(true);
    const QMargins margins = m_reason->contentsMargins();
    // With a line spacing of 16 and a document margin of 4, the text takes 16 * 3 + 2 * 4 = 56
    // pixels, before margins and frame.
    m_reason->setFixedHeight(m_reason->fontMetrics().lineSpacing() * kReportVisibleLines
                             + int(2 * m_reason->document()->documentMargin()) + margins.top() + margins.bottom()
                             + 2 * m_reason->frameWidth());
    connect(m_reason, &QPlainTextEdit::textChanged, this, &CommunityReportDialog::keepWithinLimit);
    layout->addWidget(m_reason);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Άκυρο", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("reportCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* submit = new QPushButton(buttonText(pickText(language, "Υποβολή", "Submit")), this);
    submit->setObjectName(QStringLiteral("reportSubmit"));
    connect(submit, &QPushButton::clicked, this,
            [this] { ModalOverlay::close(this, m_reason->toPlainText().trimmed()); });
    buttons->addWidget(submit);
    layout->addLayout(buttons);
    m_reason->setFocus();
}

// The limit counts UTF-16 units, as QString::size() does. Replacing the text also clears the
// editor's undo history, so text within the limit is left untouched.
void CommunityReportDialog::keepWithinLimit()
{
    const QString text = m_reason->toPlainText();
    if (text.size() <= kMaxLength)
        return;
    const QString kept = leftWholeCharacters(text, kMaxLength);
    QTextCursor cursor = m_reason->textCursor();
    // setPlainText sends the cursor to the start, so its place is noted first and held inside the
    // kept text: with 300 units kept, a cursor at 310 lands at 300 and one at 50 stays.
    const int position = std::min(cursor.position(), int(kept.size()));
    // Without the blocker setPlainText would emit textChanged and enter this slot again.
    QSignalBlocker quiet(m_reason);
    m_reason->setPlainText(kept);
    cursor = m_reason->textCursor();
    cursor.setPosition(position);
    m_reason->setTextCursor(cursor);
}

} // namespace pelorin
