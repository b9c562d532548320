/*
 * Builds a small modal around a prepared text and lets the caller await its closing. present
 * creates the dialog and hands it to ModalOverlay, and both buttons end by closing it there, which
 * lets the awaited task finish. The shown text and the coordinates arrive separately, so Copy can
 * leave out anything else the text says.
 */
#include "app/safety/sos_gps_position_dialog.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

// The strings are taken by value because the coroutine is suspended while the dialog is open, and
// references could outlive what the caller passed.
QCoro::Task<> SosGpsPositionDialog::present(QWidget* over, QString language, QString text,
                                            std::optional<QString> coordinates)
{
    ModalOptions options;
    options.maxWidth = 480;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, new SosGpsPositionDialog(language, text, coordinates),
                                                        options);
    // The result is dropped, so the caller cannot tell Copy from Close.
    co_await std::move(shown);
}

SosGpsPositionDialog::SosGpsPositionDialog(const QString& language, const QString& text,
                                           const std::optional<QString>& coordinates)
{
    setObjectName(QStringLiteral("sosGpsDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* heading = plainLabel(pickText(language, "Θέση GPS", "GPS position"), 20, 600, &ColorScheme::onSurface,
                                 this);
    heading->setObjectName(QStringLiteral("sosGpsTitle"));
    layout->addWidget(heading);
    QLabel* body = plainLabel(text, 16, 500, &ColorScheme::onSurface, this);
    body->setObjectName(QStringLiteral("sosGpsText"));
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (coordinates) {
        auto* copy = new QPushButton(buttonText(pickText(language, "Αντιγραφή", "Copy")), this);
        copy->setObjectName(QStringLiteral("sosGpsCopy"));
        copy->setProperty("outlined", true);
        // The lambda keeps its own copy of the coordinates, since the constructor's reference may
        // be gone by the time of the click.
        connect(copy, &QPushButton::clicked, this, [this, copied = *coordinates] {
            QGuiApplication::clipboard()->setText(copied);
            ModalOverlay::close(this);
        });
        buttons->addWidget(copy);
    }
    auto* close = new QPushButton(buttonText(pickText(language, "Κλείσιμο", "Close")), this);
    close->setObjectName(QStringLiteral("sosGpsClose"));
    connect(close, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

QSize SosGpsPositionDialog::sizeHint() const
{
    // Widens a narrow dialog to 380 and leaves the height as the layout wants it: a natural width
    // of 300 becomes 380, while 420 stays. The upper limit of 480 is set in present.
    return QWidget::sizeHint().expandedTo(QSize(380, 0));
}

} // namespace pelorin
