/*
 * Shows the signed-in account's photo in a circle and follows changes of user. Each change works
 * out the list of photo addresses, drops the old picture and starts a coroutine that tries the
 * addresses in turn until one decodes. As long as no photo is held, painting draws a person icon
 * instead. A generation number ties every load to the address list it was started for, so a late
 * answer for an earlier user cannot replace the current picture.
 */
#include "app/account/google_account_avatar.h"

#include "app/account/cloud_authentication.h"
#include "app/account/sign_in_provider.h"
#include "app/account/cloud_app.h"
#include "app/core/diagnostics.h"
#include "app/core/http_client.h"
#include "app/core/loopback_address.h"
#include "app/ui/nautical_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace pelorin {

namespace {

const QColor kAvatarBorder(0x8F, 0xD8, 0xF5);
const QColor kAvatarGround(0x0B, 0x2E, 0x4A);

// Photos come from the identity provider; only https (or a loopback stand-in) is fetched.
bool avatarFetchable(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && isLoopbackAddress(url.host());
}

} // namespace

GoogleAccountAvatar::GoogleAccountAvatar(int size, QWidget* parent) : QWidget(parent), m_size(size)
{
    setObjectName(QStringLiteral("googleAccountAvatar"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&CloudAuthentication::instance(), &CloudAuthentication::userChanged, this,
            &GoogleAccountAvatar::followUser);
    followUser();
}

void GoogleAccountAvatar::followUser()
{
    QStringList urls;
    const auto& user = CloudAuthentication::instance().currentUser();
    if (CloudApp::instance().isInitialized() && user)
        urls = accountPhotoUrls(*user);
    // An unchanged list is skipped once its photo is shown, or when there is nothing to load. An
    // unchanged list without a photo goes on, so another userChanged tries it again.
    if (urls == m_urls && (hasPhoto() || urls.isEmpty()))
        return;
    m_urls = urls;
    m_photo = QPixmap();
    update();
    // Raising the generation makes loads still under way stale; they find out when they resume.
    loadPhoto(urls, ++m_generation);
}

QCoro::Task<> GoogleAccountAvatar::loadPhoto(QStringList urls, quint64 generation)
{
    QPointer<GoogleAccountAvatar> self(this);
    for (const QString& address : urls) {
        const QUrl url(address);
        if (!avatarFetchable(url))
            continue;
        QPixmap photo;
        try {
            HttpRequest request;
            request.url = url;
            request.timeout = std::chrono::seconds(15);
            const HttpResponse response = co_await HttpClient::instance().send(std::move(request));
            // A refused answer or an undecodable body leaves the photo null, which leads on to the
            // next address.
            if (response.ok())
                photo.loadFromData(response.body);
        } catch (const std::exception& error) {
            debugLine(QStringLiteral("Account photo could not be loaded: ") + errorText(error));
        }
        // The widget may be gone or follow another user after the wait, so this comes before any
        // member is touched, also after a failed request.
        if (!self || self->m_generation != generation)
            co_return;
        if (!photo.isNull()) {
            m_photo = photo;
            update();
            co_return;
        }
    }
}

void GoogleAccountAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // 0.75 is half the 1.5 pen width, which keeps the whole border stroke inside the widget.
    const QRectF outer = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    // Small avatars leave a gap between photo and border: size 34 gives a ring of 32.5 and a photo
    // circle of 28.5.
    const qreal inset = m_size <= 40 ? 2 : 0;
    const QRectF inner = outer.adjusted(inset, inset, -inset, -inset);
    QPainterPath circle;
    circle.addEllipse(inner);
    p.fillPath(circle, kAvatarGround);
    if (!m_photo.isNull()) {
        p.save();
        p.setClipPath(circle);
        // Covers the circle without distortion: a 200 x 100 photo in a 28.5 circle becomes 57 x
        // 28.5, centred, with its sides clipped.
        const QSizeF scaled = QSizeF(m_photo.size()).scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(inner.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        p.drawPixmap(target, m_photo, QRectF(m_photo.rect()));
        p.restore();
    } else {
        const int sign = qRound(m_size * 0.59);
        const QPixmap person = nauticalPixmap(NauticalIcon::Person, sign, Qt::white, devicePixelRatioF());
        p.drawPixmap(QPointF((width() - sign) / 2.0, (height() - sign) / 2.0), person);
    }
    p.setPen(QPen(kAvatarBorder, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(outer);
}

} // namespace pelorin
