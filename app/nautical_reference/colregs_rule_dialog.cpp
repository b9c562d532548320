/*
 * Shows one text in a modal overlay and lets the caller wait until it is closed. present() builds
 * the dialog and hands it to ModalOverlay; the Close button closes the overlay, which completes
 * the awaited task. The body and note scroll, while the title above and the button below stay in
 * view.
 */
#include "app/nautical_reference/colregs_rule_dialog.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelorin {

// The strings come by value because the coroutine may outlive the caller's own. The value the
// overlay yields is dropped, as the dialog has no answer to give.
QCoro::Task<> ColregsRuleDialog::present(QWidget* over, QString title, QString body, QString note, QString language)
{
    ModalOptions options;
    options.maxWidth = 560;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, new ColregsRuleDialog(title, body, note, language),
                                                        options);
    co_await std::move(shown);
}

ColregsRuleDialog::ColregsRuleDialog(const QString& title, const QString& body, const QString& note,
                                     const QString& language)
{
    setObjectName(QStringLiteral("colregsRuleDialog"));
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* heading = plainLabel(title, 20, 600, theme.scheme.onSurface, this);
    heading->setObjectName(QStringLiteral("colregsDialogTitle"));
    layout->addWidget(heading);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel* text = plainLabel(body, 15, 400, theme.scheme.onSurface, content);
    text->setObjectName(QStringLiteral("colregsDialogBody"));
    column->addWidget(text);
    // An empty note adds no label, so no spacing is left for it either.
    if (!note.isEmpty()) {
        QLabel* small = plainLabel(note, 12, 400, theme.scheme.onSurfaceVariant, content);
        small->setObjectName(QStringLiteral("colregsDialogNote"));
        column->addWidget(small);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // Stretch 1 gives the spare height to the scroll area rather than to the title or the button
    // row.
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(buttonText(pickText(language, "Κλείσιμο", "Close")), this);
    close->setObjectName(QStringLiteral("colregsDialogClose"));
    close->setProperty("outlined", true);
    connect(close, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

// Each dimension is raised on its own: a layout hint of 300 by 400 becomes 480 by 400.
QSize ColregsRuleDialog::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(480, 260));
}

} // namespace pelorin
