/*
 * Shows the given lines of text in a modal dialog with a title, a scrolling body and a Close
 * button. show builds the dialog, hands it to ModalOverlay and waits for it to end, and drops the
 * value that comes back because the user has nothing to choose.
 */
#include "app/crew/crew_invite_permissions_dialog.h"

#include "app/core/texts.h"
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

QCoro::Task<> CrewInvitePermissionsDialog::show(QWidget* over, QStringList lines, QString language)
{
    ModalOptions options;
    options.maxWidth = 480;
    options.maxHeightShare = 0.85;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, new CrewInvitePermissionsDialog(lines, language),
                                                        options);
    co_await std::move(shown);
}

CrewInvitePermissionsDialog::CrewInvitePermissionsDialog(const QStringList& lines, const QString& language)
{
    setObjectName(QStringLiteral("invitePermissionsDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* title = plainLabel(pickText(language, "Δικαιώματα πρόσκλησης", "Invitation permissions"), 20, 600,
                               &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("invitePermissionsTitle"));
    layout->addWidget(title);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("invitePermissionsScroll"));
    // The label follows the width of the visible area, which the missing horizontal scroll bar
    // relies on.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QLabel* text = plainLabel(lines.join(QLatin1Char('\n')), 14, 400, &ColorScheme::onSurface, scroll);
    text->setObjectName(QStringLiteral("invitePermissionsText"));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(text);
    // The stretch gives spare height to the text, while the title and the button row keep their
    // own.
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(buttonText(pickText(language, "Κλείσιμο", "Close")), this);
    close->setObjectName(QStringLiteral("invitePermissionsClose"));
    close->setProperty("outlined", true);
    // Closing goes through the overlay that presents the dialog, since show is waiting for that
    // overlay to finish.
    connect(close, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

// expandedTo takes the larger value for each side, so a layout hint of 320 by 260 becomes 400 by
// 260.
QSize CrewInvitePermissionsDialog::sizeHint() const
{
    // Wide enough for the longest label on one line; a long list scrolls.
    return QWidget::sizeHint().expandedTo(QSize(400, 200));
}

} // namespace pelorin
