/*
 * A widget that paints one of three states, decided by m_image and m_failure: the picture, the
 * failure text or a placeholder. showAddress and showImage reset that state and raise
 * m_generation. A fetch runs on as a coroutine nobody awaits, and stores its outcome only while
 * the generation is still the one it started under.
 */
#include "app/marine_services/marine_banner_view.h"

#include "app/core/errors.h"
#include "app/marine_services/marine_directory_cloud.h"
#include "app/ui/app_theme.h"
#include "app/ui/screen_guard.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

MarineBannerView::MarineBannerView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("marineBannerView"));
}

void MarineBannerView::showAddress(const QString& address, const QString& failurePrefix, const QString& language)
{
    // Raised first, so a fetch still running for an earlier address finds a different number and
    // drops its result.
    ++m_generation;
    m_image = QImage();
    m_failure.clear();
    // Set before fetch is called, because a fetch that ends without suspending clears it within
    // this very call.
    m_fetching = address.startsWith(QLatin1String("https://"));
    if (m_fetching)
        fetch(address, failurePrefix, language);
    update();
}

void MarineBannerView::showImage(const QImage& image)
{
    // Makes a running fetch drop its result too, so it cannot replace this picture later.
    ++m_generation;
    m_image = image;
    m_failure.clear();
    m_fetching = false;
    update();
}

// The texts are taken by value because the coroutine can outlive the strings showAddress was given
// by reference.
QCoro::Task<> MarineBannerView::fetch(QString address, QString failurePrefix, QString language)
{
    // The widget may be destroyed during the wait. After the await only locals are touched until
    // guard.ok() has been tested, and that test must stay ahead of the read of m_generation.
    ScreenGuard guard(this);
    const int generation = m_generation;
    QImage image;
    QString failure;
    try {
        QCoro::Task<QImage> fetching = fetchMarinePicture(address);
        image = co_await std::move(fetching);
    } catch (const AppError& error) {
        failure = failurePrefix + error.text(language);
    } catch (const std::exception& error) {
        failure = failurePrefix + QString::fromUtf8(error.what());
    }
    // A newer address replaced this one meanwhile.
    if (!guard.ok() || generation != m_generation)
        co_return;
    m_fetching = false;
    m_image = image;
    m_failure = failure;
    update();
}

void MarineBannerView::setTopCornerRadius(qreal radius)
{
    m_topCornerRadius = radius;
    update();
}

void MarineBannerView::paintEvent(QPaintEvent*)
{
    const AppTheme theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_topCornerRadius > 0) {
        // Rounded at the top only: the rounded rectangle runs on below the banner's foot.
        QPainterPath outline;
        // With height 120 and radius 12 the outline reaches down to 132 and its lower corners
        // begin to curve at 120, the widget's edge, so the foot stays square.
        outline.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, m_topCornerRadius), m_topCornerRadius,
                               m_topCornerRadius);
        painter.setClipPath(outline);
    }
    painter.fillRect(rect(), theme.scheme.surfaceContainerHighest);
    if (!m_image.isNull()) {
        // A 1600 x 400 picture in a 400 x 200 widget becomes 400 x 100 and is drawn 50 pixels
        // down; the surface colour filled before shows above and below it.
        const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawImage(target, m_image);
        return;
    }
    if (!m_failure.isEmpty()) {
        painter.setPen(theme.scheme.error);
        QFont font = painter.font();
        font.setPixelSize(13);
        painter.setFont(font);
        painter.drawText(rect().adjusted(16, 8, -16, -8), Qt::AlignCenter | Qt::TextWordWrap, m_failure);
        return;
    }
    // The placeholder: a framed picture with a sun over two hills.
    const QColor sign = theme.scheme.onSurfaceVariant;
    // The frame is centred in the widget and the sun and hills are placed relative to it, so the
    // sign moves as one.
    const QRectF frame(width() / 2.0 - 28, height() / 2.0 - 22, 56, 44);
    painter.setPen(QPen(sign, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 6, 6);
    painter.setBrush(sign);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(frame.left() + 16, frame.top() + 14), 5, 5);
    QPainterPath hills;
    hills.moveTo(frame.left() + 6, frame.bottom() - 6);
    hills.lineTo(frame.left() + 22, frame.top() + 22);
    hills.lineTo(frame.left() + 32, frame.top() + 32);
    hills.lineTo(frame.left() + 40, frame.top() + 20);
    hills.lineTo(frame.right() - 6, frame.bottom() - 6);
    hills.closeSubpath();
    painter.drawPath(hills);
}

} // namespace pelorin
