/*
 * Shows one value in a modal form and waits until that form is closed. show() builds the dialog,
 * hands it to ModalOverlay and suspends on the result, which it drops, so the caller learns that
 * the dialog ended but not whether the value was copied. Both buttons finish through
 * ModalOverlay::close(), the copying one after it has filled the clipboard.
 */
#include "app/community/community_copy_dialog.h"

#include "app/core/texts.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

// Texts and language are taken by value so that they live in the coroutine's frame and not in the
// caller's, which may have moved on.
QCoro::Task<> CommunityCopyDialog::show(QWidget* over, Texts texts, QString language)
{
    ModalOptions options;
    options.maxWidth = 480;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, new CommunityCopyDialog(texts, language), options);
    co_await std::move(shown);
}

CommunityCopyDialog::CommunityCopyDialog(const Texts& texts, const QString& language)
{
    setObjectName(QStringLiteral("communityCopyDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* title = plainLabel(texts.title, 20, 600, &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("copyDialogTitle"));
    layout->addWidget(title);
    // No label is made for an empty explanation, because the layout would still give it a place
    // and 12 pixels of spacing.
    if (!texts.explanation.isEmpty()) {
        QLabel* explanation = plainLabel(texts.explanation, 14, 400, &ColorScheme::onSurfaceVariant, this);
        explanation->setObjectName(QStringLiteral("copyDialogExplanation"));
        layout->addWidget(explanation);
    }
    QLabel* value = plainLabel(texts.value, 15, 600, &ColorScheme::onSurface, this);
    value->setObjectName(QStringLiteral("copyDialogValue"));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(value);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(buttonText(pickText(language, "Κλείσιμο", "Close")), this);
    close->setObjectName(QStringLiteral("copyDialogClose"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(close);
    auto* copy = new QPushButton(buttonText(texts.copyLabel), this);
    copy->setObjectName(QStringLiteral("copyDialogCopy"));
    copy->setDefault(true);
    // The click comes after the constructor has returned, when the texts reference may be gone, so
    // the lambda keeps its own copy.
    const QString copied = texts.value;
    connect(copy, &QPushButton::clicked, this, [this, copied] {
        QGuiApplication::clipboard()->setText(copied);
        ModalOverlay::close(this);
    });
    buttons->addWidget(copy);
    layout->addLayout(buttons);
    copy->setFocus();
}

} // namespace pelorin
