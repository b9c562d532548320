/*
 * Shows a live camera preview in a modal card and turns the accepted picture into the path of a
 * JPEG. Frames from the video sink keep replacing the shared latest image, and the capture button
 * writes whichever is there at the click. Every way out closes the card, with a path on success
 * and without a value otherwise. The waiting coroutine then reads the shared error to tell a
 * failure from a cancel.
 */
#include "app/boats/camera_capture_dialog.h"

#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/core/texts.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"

#include <QCamera>
#include <QDir>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

namespace pelorin {

// What the preview and the buttons share while the dialog is open.
struct CameraCaptureState {
    // Null until a frame has been converted, and null again if a later conversion fails.
    QImage latest;
    // Empty means no failure; both the camera and the JPEG writer report through it.
    QString error;
};

namespace {

} // namespace

QCoro::Task<std::optional<QString>> CameraCaptureDialog::capture(QWidget* parent, QString language)
{
    // Checked before any widget is created, so a computer without a camera gets the error and no
    // dialog.
    if (QMediaDevices::videoInputs().isEmpty())
        throw AppError(QStringLiteral("No camera was found on this computer."),
                       QStringLiteral("Δεν βρέθηκε κάμερα σε αυτόν τον υπολογιστή."));

    // Shared ownership lets the coroutine read the error after the card and its handlers may be
    // gone.
    auto state = std::make_shared<CameraCaptureState>();
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("cameraCaptureDialog"));
    auto* layout = new QVBoxLayout(card);
    auto* preview = new QLabel(card);
    preview->setObjectName(QStringLiteral("cameraPreview"));
    preview->setMinimumSize(480, 360);
    preview->setAlignment(Qt::AlignCenter);
    layout->addWidget(preview, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), card);
    cancel->setObjectName(QStringLiteral("cameraCancel"));
    auto* take = new QPushButton(buttonText(pickText(language, "Λήψη", "Capture")), card);
    take->setObjectName(QStringLiteral("cameraCapture"));
    buttons->addWidget(cancel);
    buttons->addWidget(take);
    layout->addLayout(buttons);

    // Camera, session and sink are children of the card, so destroying the card also ends the
    // capture.
    auto* camera = new QCamera(QMediaDevices::defaultVideoInput(), card);
    auto* session = new QMediaCaptureSession(card);
    auto* sink = new QVideoSink(card);
    session->setCamera(camera);
    session->setVideoSink(sink);
    QObject::connect(sink, &QVideoSink::videoFrameChanged, card, [state, preview](const QVideoFrame& frame) {
        state->latest = frame.toImage();
        // A frame that cannot be converted leaves the previous preview standing. Scaling keeps the
        // proportions: 1280x720 in a 480x360 label becomes 480x270.
        if (!state->latest.isNull())
            preview->setPixmap(QPixmap::fromImage(state->latest.scaled(preview->size(), Qt::KeepAspectRatio)));
    });
    QObject::connect(camera, &QCamera::errorOccurred, card, [state, card](QCamera::Error, const QString& message) {
        state->error = message;
        ModalOverlay::close(card);
    });
    QObject::connect(cancel, &QPushButton::clicked, card, [card] { ModalOverlay::close(card); });
    QObject::connect(take, &QPushButton::clicked, card, [state, card] {
        // A click before the first usable frame does nothing and leaves the dialog open.
        if (state->latest.isNull())
            return;
        // The millisecond time in the name keeps pictures taken at different moments from
        // overwriting each other.
        const QString path = QDir(AppPaths::ensureFolder(AppPaths::temp()))
                                 .filePath(
                                     QStringLiteral("camera_%1.jpg").arg(Clock::instance().now().toMSecsSinceEpoch()));
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        if (!writer.write(state->latest))
            state->error = writer.errorString();
        ModalOverlay::close(card, state->error.isEmpty() ? QVariant(path) : QVariant());
    });
    camera->start();

    const QVariant result = co_await ModalOverlay::present(parent, card, ModalOptions{ModalPlacement::Centre, true});
    // Must be tested before the result: a failure also closes the card without a value and would
    // otherwise pass for a cancel.
    if (!state->error.isEmpty())
        throw AppError(QStringLiteral("The camera did not work: ") + state->error,
                       QStringLiteral("Η κάμερα δεν λειτούργησε: ") + state->error);
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}

} // namespace pelorin
