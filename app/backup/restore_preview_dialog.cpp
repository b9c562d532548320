/*
 * Builds the card that shows a backup's lines and the restore warning, presents it as a modal form
 * and gives back the choice as a bool. Both buttons close the same card through ModalOverlay,
 * Close without a value and Restore with a Consent; presentForm hands this on as an optional, and
 * its presence alone decides. Nothing is restored here: the caller acts on the result.
 */
#include "app/backup/restore_preview_dialog.h"

#include "app/backup/restore_preview.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/scroll_column.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

// The strings and lines come by value, so the coroutine's frame keeps them while it waits for the
// card to close.
QCoro::Task<bool> RestorePreviewDialog::ask(QWidget* parent, QString language, QString title, QStringList lines,
                                            bool deviceHasBoats)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("restorePreviewDialog"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* heading = plainLabel(title, 20, 700, &ColorScheme::onSurface, card);
    heading->setObjectName(QStringLiteral("restorePreviewTitle"));
    layout->addWidget(heading);

    // The content scrolls when the window is too low for it.
    auto* scroll = new ScrollColumn(QStringLiteral("restorePreviewScroll"), 4, card);
    QWidget* content = scroll->canvas();
    QVBoxLayout* column = scroll->column();
    for (const QString& line : lines) {
        // An empty entry is the gap that RestorePreview::lines puts in; it makes no label.
        if (line.isEmpty()) {
            column->addSpacing(10);
            continue;
        }
        QLabel* label = plainLabel(line, 14, 400, &ColorScheme::onSurface, content);
        label->setObjectName(QStringLiteral("restorePreviewLine"));
        column->addWidget(label);
    }
    column->addSpacing(12);
    // A member pointer into the colour scheme: plainLabel takes the pointer, while the property
    // below holds the colour it names in the theme read at the start.
    const SchemeColour warningColour = deviceHasBoats ? &ColorScheme::error : &ColorScheme::primary;
    QLabel* warning = plainLabel(RestorePreview::warning(language), 14, 600, warningColour, content);
    warning->setObjectName(QStringLiteral("restorePreviewWarning"));
    warning->setWordWrap(true);
    warning->setProperty("warningColour", theme.scheme.*warningColour);
    column->addWidget(warning);
    column->addStretch(1);
    // Only the scroll area stretches, so spare height goes to it and not to the heading or the
    // buttons.
    layout->addWidget(scroll, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = new QPushButton(buttonText(pickText(language, "Κλείσιμο", "Close")), card);
    close->setObjectName(QStringLiteral("restorePreviewClose"));
    close->setFlat(true);
    QObject::connect(close, &QPushButton::clicked, card, [card] { ModalOverlay::close(card); });
    row->addWidget(close);
    auto* restore = new QPushButton(nauticalIcon(NauticalIcon::Restore, 18, theme.scheme.onPrimary),
                                    buttonText(pickText(language, "Επαναφορά", "Restore")), card);
    restore->setObjectName(QStringLiteral("restorePreviewRestore"));
    // A push button outside a QDialog does not answer Enter by default; with this it does while it
    // has the focus.
    restore->setAutoDefault(true);
    QObject::connect(restore, &QPushButton::clicked, card,
                     [card, title] { ModalOverlay::close(card, QVariant::fromValue(Consent{title})); });
    row->addWidget(restore);
    layout->addLayout(row);

    QCoro::Task<std::optional<Consent>> shown = presentForm<Consent>(parent, card, ModalOptions{});
    const std::optional<Consent> consent = co_await std::move(shown);
    co_return consent.has_value();
}

} // namespace pelorin
