/*
 * Shows a modal list and returns the picked position to the coroutine that asked. ask builds the
 * widget, hands it to ModalOverlay and suspends until the overlay closes. The buttons made in the
 * constructor end that wait: an entry closes the overlay with its index, Cancel closes it with no
 * value, and ask turns the outcome into an int or nullopt.
 */
#include "app/companies/company_link_choice_dialog.h"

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

// The texts are taken by value, so the coroutine frame holds its own copies and does not depend on
// the caller's strings once it suspends.
QCoro::Task<std::optional<int>> CompanyLinkChoiceDialog::ask(QWidget* over, QString title, QString message,
                                                             QStringList entries, QString cancelText)
{
    auto* dialog = new CompanyLinkChoiceDialog(title, message, entries, cancelText);
    ModalOptions options;
    options.maxWidth = 440;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, dialog, options);
    const QVariant result = co_await std::move(shown);
    // Validity is tested, not the number: the first entry comes back as a valid QVariant holding 0
    // and must not be taken for Cancel.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toInt();
}

CompanyLinkChoiceDialog::CompanyLinkChoiceDialog(const QString& title, const QString& message,
                                                 const QStringList& entries, const QString& cancelText)
{
    setObjectName(QStringLiteral("companyLinkChoiceDialog"));
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    QLabel* heading = plainLabel(title, 20, 600, &ColorScheme::onSurface, this);
    heading->setObjectName(QStringLiteral("companyLinkChoiceTitle"));
    layout->addWidget(heading);
    if (!message.isEmpty()) {
        QLabel* text = plainLabel(message, 14, 400, &ColorScheme::onSurfaceVariant, this);
        text->setObjectName(QStringLiteral("companyLinkChoiceMessage"));
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    // With no entries the list is left out altogether, so the dialog can only end in nullopt.
    if (!entries.isEmpty()) {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("companyLinkChoiceList"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* canvas = new QWidget(scroll);
        auto* column = new QVBoxLayout(canvas);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        for (int i = 0; i < entries.size(); ++i) {
            auto* entry = new QPushButton(buttonText(entries[i]), canvas);
            entry->setObjectName(QStringLiteral("companyLinkChoice%1").arg(i));
            entry->setCursor(Qt::PointingHandCursor);
            entry->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px 12px; color: %1; }")
                                     .arg(theme.scheme.onSurface.name()));
            // i is captured by value because the loop variable is gone by the time of a click. The
            // index follows the order of entries, so two entries with the same text stay distinct.
            connect(entry, &QPushButton::clicked, this, [this, i] { ModalOverlay::close(this, i); });
            column->addWidget(entry);
        }
        // Takes up the spare height, keeping a short list at the top.
        column->addStretch(1);
        scroll->setWidget(canvas);
        // Up to about eight entries without scrolling.
        scroll->setMinimumHeight(std::min<int>(int(entries.size()), 8) * 42);
        layout->addWidget(scroll, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(cancelText), this);
    cancel->setObjectName(QStringLiteral("companyLinkChoiceCancel"));
    cancel->setProperty("outlined", true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// Sets a floor of 380 on the width and leaves the height to the layout; ask caps the width at 440.
QSize CompanyLinkChoiceDialog::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(380, 0));
}

} // namespace pelorin
