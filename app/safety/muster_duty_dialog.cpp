/*
 * Asks for a duty text in a modal card and hands the answer to a waiting coroutine. ask builds the
 * dialog, ModalOverlay shows it, and the buttons end the wait through ModalOverlay::close, Save
 * with the field's text and Cancel with no value.
 */
#include "app/safety/muster_duty_dialog.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

// The strings taken by value live in the coroutine's own frame, so they outlast the caller's
// temporaries across the wait.
QCoro::Task<std::optional<QString>> MusterDutyDialog::ask(QWidget* over, QString title, QString text, QString language)
{
    auto* dialog = new MusterDutyDialog(title, text, language);
    ModalOptions options;
    options.maxWidth = 560;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, dialog, options);
    const QVariant result = co_await std::move(shown);
    // An invalid variant means no answer. Saving an empty field gives a valid variant with an
    // empty string, so the caller can tell a cleared duty from a cancel.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}

MusterDutyDialog::MusterDutyDialog(const QString& title, const QString& text, const QString& language)
{
    setObjectName(QStringLiteral("musterDutyDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    QLabel* heading = plainLabel(title, 20, 600, &ColorScheme::onSurface, this);
    heading->setObjectName(QStringLiteral("musterDutyTitle"));
    layout->addWidget(heading);
    QLabel* label = plainLabel(pickText(language, "Υπεύθυνοι, αναπληρωτές, θέσεις και καθήκοντα",
                                        "Responsibilities, alternates, stations and duties"),
                               12, 500, &ColorScheme::onSurfaceVariant, this);
    layout->addWidget(label);
    m_text = new QPlainTextEdit(text, this);
    m_text->setObjectName(QStringLiteral("musterDutyText"));
    m_text->setAccessibleName(label->text());
    m_text->setPlaceholderText(pickText(language, "Π.χ. Υπεύθυνος: ...\nΣημείο συγκέντρωσης: ...",
                                        "E.g. Person in charge: ...\nMuster station: ..."));
    // Five to twelve lines of text.
    const int line = m_text->fontMetrics().lineSpacing();
    // With a line spacing of 17 px the field may be 101 to 220 px high.
    m_text->setMinimumHeight(5 * line + 16);
    m_text->setMaximumHeight(12 * line + 16);
    layout->addWidget(m_text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("musterDutyCancelButton"));
    cancel->setProperty("outlined", true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* save = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    save->setObjectName(QStringLiteral("musterDutySaveButton"));
    connect(save, &QPushButton::clicked, this, [this] { ModalOverlay::close(this, m_text->toPlainText()); });
    buttons->addWidget(save);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog is not yet in its overlay while it is being constructed, so the focus waits for
    // the event loop. With m_text as context the call is dropped if the field is gone by then.
    QTimer::singleShot(0, m_text, [field = m_text] { field->setFocus(); });
}

QSize MusterDutyDialog::sizeHint() const
{
    // Widens a narrower layout hint to 480 px and leaves the height alone: 300 x 260 becomes 480 x
    // 260.
    return QWidget::sizeHint().expandedTo(QSize(480, 0));
}

} // namespace pelorin
